// Serves the browser build on 127.0.0.1: `node hosts/web/serve.mjs [DIR] [--port N]`
// prints the address. Tests import serve() to start one on a free port, with
// extra folders mounted under their own prefix (their scripts, say) and extra
// headers on every answer.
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

function statOrNull(path) {
  try {
    return path ? statSync(path) : null;
  } catch {
    return null;
  }
}

// A validator that changes whenever the file does (its size and time).
const etagOf = (stat) => `"${stat.size.toString(16)}-${Math.floor(stat.mtimeMs).toString(16)}"`;

function notModified(req, stat, etag) {
  const match = req.headers['if-none-match'];
  if (match) return match.split(',').some((tag) => tag.trim().replace(/^W\//, '') === etag);
  const since = Date.parse(req.headers['if-modified-since'] || '');
  return !Number.isNaN(since) && Math.floor(stat.mtimeMs / 1000) * 1000 <= since;
}

// A folder named without its slash goes on to the slash form, so that the
// page's relative addresses resolve inside it.
function redirectToFolder(req, res, headers) {
  const url = new URL(req.url, 'http://localhost');
  res.writeHead(301, { ...headers, Location: url.pathname + '/' + url.search });
  res.end();
}

function sendFile(req, res, file, stat, headers) {
  const etag = etagOf(stat);
  const common = {
    ...headers,
    'Cache-Control': 'no-cache',
    ETag: etag,
    'Last-Modified': new Date(stat.mtimeMs).toUTCString(),
  };
  if (notModified(req, stat, etag)) {
    res.writeHead(304, common);
    return res.end();
  }
  res.writeHead(200, { ...common, 'Content-Type': TYPES[extname(file)] || 'application/octet-stream', 'Content-Length': stat.size });
  if (req.method === 'HEAD') return res.end();
  createReadStream(file).pipe(res);
}

// mounts: { '/prefix/': '/some/folder' } served beside root; headers: added to
// every answer (cross-origin isolation for a benchmark, say).
export function serve(dir, { port = 0, mounts = {}, headers = {} } = {}) {
  const root = resolve(dir);
  const folders = Object.entries(mounts).map(([prefix, folder]) => [prefix, resolve(folder)]);
  const server = createServer((req, res) => {
    const urlPath = new URL(req.url, 'http://localhost').pathname;
    const mount = folders.find(([prefix]) => urlPath.startsWith(prefix));
    let file = mount ? fileFor(mount[1], urlPath.slice(mount[0].length)) : fileFor(root, urlPath);
    let stat = statOrNull(file);
    if (stat && stat.isDirectory()) {
      if (!urlPath.endsWith('/')) return redirectToFolder(req, res, headers);
      file = join(file, 'index.html');
      stat = statOrNull(file);
    }
    if (!stat || !stat.isFile()) {
      res.writeHead(404, { ...headers, 'Content-Type': 'text/plain' });
      return res.end('not found\n');
    }
    sendFile(req, res, file, stat, headers);
  });
  return new Promise((resolveServer, reject) => {
    server.once('error', reject);
    server.listen(port, '127.0.0.1', () => {
      server.off('error', reject);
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

const USAGE = 'usage: node hosts/web/serve.mjs [DIR] [--port N]   (DIR defaults to build/web, N to 8080)';

// The command line as { dir, port }, or an Error whose message is one plain line.
export function parseArguments(args) {
  let dir = null, port = 8080;
  for (let i = 0; i < args.length; ++i) {
    const arg = args[i];
    if (arg === '--port' || arg.startsWith('--port=')) {
      const value = arg === '--port' ? args[++i] : arg.slice('--port='.length);
      if (value === undefined || !/^[0-9]+$/.test(value) || Number(value) < 1 || Number(value) > 65535)
        return new Error(`serve: --port takes a whole number from 1 to 65535 (got ${value === undefined ? 'nothing' : `'${value}'`})`);
      port = Number(value);
    } else if (arg === '-h' || arg === '--help') {
      return { help: true };
    } else if (arg.startsWith('-')) {
      return new Error(`serve: unknown option '${arg}' (the options are --port N and --help)`);
    } else if (dir !== null) {
      return new Error(`serve: one folder only (got '${dir}' and '${arg}')`);
    } else {
      dir = arg;
    }
  }
  return { dir: dir ?? 'build/web', port };
}

function failure(error, port) {
  if (error.code === 'EADDRINUSE') return `serve: port ${port} on 127.0.0.1 is in use (stop what holds it, or pick another with --port N)`;
  if (error.code === 'EACCES') return `serve: port ${port} needs privileges (pick one from 1024 to 65535 with --port N)`;
  return `serve: cannot listen on 127.0.0.1:${port}: ${error.message}`;
}

async function main() {
  const parsed = parseArguments(process.argv.slice(2));
  if (parsed instanceof Error) {
    console.error(parsed.message);
    return 2;
  }
  if (parsed.help) {
    console.log(USAGE);
    return 0;
  }
  const stat = statOrNull(parsed.dir);
  if (!stat || !stat.isDirectory() || !statOrNull(join(parsed.dir, 'index.html'))) {
    console.error(`serve: ${resolve(parsed.dir)} is not a browser build (no index.html in it; scripts/web builds build/web)`);
    return 1;
  }
  try {
    const { address } = await serve(parsed.dir, { port: parsed.port });
    console.log(`Glimmer is served at ${address} (Ctrl-C stops)`);
    return null;
  } catch (e) {
    console.error(failure(e, parsed.port));
    return 1;
  }
}

if (process.argv[1] === fileURLToPath(import.meta.url)) {
  main().then((code) => {
    if (code !== null) process.exitCode = code;
  });
}
