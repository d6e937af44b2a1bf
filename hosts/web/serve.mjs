// Serves the browser build on 127.0.0.1: `node hosts/web/serve.mjs [DIR] [--port N]`
// prints the address. Tests import serve() to start one on a free port, with
// extra folders mounted under their own prefix (their scripts, say).
import { createServer } from 'node:http';
import { createReadStream, statSync } from 'node:fs';
import { extname, join, normalize, resolve, sep } from 'node:path';
import { fileURLToPath } from 'node:url';

const TYPES = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.mjs': 'text/javascript; charset=utf-8',
  '.wasm': 'application/wasm',
  '.json': 'application/json',
  '.webmanifest': 'application/manifest+json',
  '.png': 'image/png',
  '.mp3': 'audio/mpeg',
  '.ttf': 'font/ttf',
  '.plist': 'application/xml',
  '.txt': 'text/plain; charset=utf-8',
};

// The file under `root` that a URL path names, or null when it would leave root.
function fileFor(root, urlPath) {
  let decoded;
  try {
    decoded = decodeURIComponent(urlPath);
  } catch {
    return null;
  }
  const path = normalize(join(root, decoded));
  if (path !== root && !path.startsWith(root + sep)) return null;
  return path;
}

// mounts: { '/prefix/': '/some/folder' } served beside root.
export function serve(dir, { port = 0, mounts = {} } = {}) {
  const root = resolve(dir);
  const folders = Object.entries(mounts).map(([prefix, folder]) => [prefix, resolve(folder)]);
  const server = createServer((req, res) => {
    const urlPath = new URL(req.url, 'http://localhost').pathname;
    const mount = folders.find(([prefix]) => urlPath.startsWith(prefix));
    let file = mount ? fileFor(mount[1], urlPath.slice(mount[0].length)) : fileFor(root, urlPath);
    try {
      if (file && statSync(file).isDirectory()) file = join(file, 'index.html');
      const stat = file && statSync(file);
      if (!stat || !stat.isFile()) throw new Error('not found');
      res.writeHead(200, {
        'Content-Type': TYPES[extname(file)] || 'application/octet-stream',
        'Content-Length': stat.size,
        'Cache-Control': 'no-cache',
      });
      if (req.method === 'HEAD') return res.end();
      createReadStream(file).pipe(res);
    } catch {
      res.writeHead(404, { 'Content-Type': 'text/plain' });
      res.end('not found\n');
    }
  });
  return new Promise((resolveServer) => {
    server.listen(port, '127.0.0.1', () => {
      const address = `http://127.0.0.1:${server.address().port}/`;
      resolveServer({
        address,
        server,
        close: () =>
          new Promise((done) => {
            server.closeAllConnections();
            server.close(done);
          }),
      });
    });
  });
}

if (process.argv[1] === fileURLToPath(import.meta.url)) {
  const args = process.argv.slice(2);
  const portAt = args.indexOf('--port');
  const port = portAt >= 0 ? Number(args[portAt + 1]) : 8080;
  const dir = args.find((a, i) => !a.startsWith('--') && args[i - 1] !== '--port') || 'build/web';
  serve(dir, { port }).then(({ address }) => console.log(`Glimmer is served at ${address} (Ctrl-C stops)`));
}
