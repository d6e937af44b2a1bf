// The build's own server: plain one-line refusals of what it cannot do, a
// folder named without its slash sent on to it, and validators with 304s.
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { createServer } from 'node:net';
import { join } from 'node:path';
import { test } from 'node:test';
import { serve } from '../../hosts/web/serve.mjs';
import { onlyIn, repo, scratch, webDir } from './support.mjs';

const script = join(repo, 'hosts/web/serve.mjs');
const once = onlyIn(['chromium'], 'no browser in it: it runs with the first engine');

// Runs the server's command line until it exits (it does at once on a refusal).
function command(args) {
  return spawnSync(process.execPath, [script, ...args], { encoding: 'utf8', timeout: 10000 });
}

test('a wrong command line, a folder that is no build and a port in use: one line each, a non-zero exit', { ...once, timeout: 60000 }, async () => {
  const holder = createServer();
  await new Promise((resolve) => holder.listen(0, '127.0.0.1', resolve));
  const busy = holder.address().port;
  const cases = [
    { args: [webDir, '--port', 'eighty'], says: /--port takes a whole number from 1 to 65535 \(got 'eighty'\)/ },
    { args: [webDir, '--port', '70000'], says: /--port takes a whole number from 1 to 65535/ },
    { args: [webDir, '--port'], says: /--port .*got nothing/ },
    { args: [webDir, '--verbose'], says: /unknown option '--verbose' \(the options are --port N and --help\)/ },
    { args: [webDir, 'other'], says: /one folder only/ },
    { args: [join(scratch(), 'missing')], says: /missing is not a browser build \(no index\.html in it; scripts\/web builds build\/web\)/ },
    { args: [webDir, '--port', String(busy)], says: new RegExp(`port ${busy} on 127\\.0\\.0\\.1 is in use`) },
  ];
  try {
    for (const { args, says } of cases) {
      const run = command(args);
      assert.notEqual(run.status, 0, args.join(' '));
      assert.equal(run.stdout, '', args.join(' '));
      assert.match(run.stderr, says, args.join(' '));
      assert.equal(run.stderr.trim().split('\n').length, 1, `one line for ${args.join(' ')}: ${run.stderr}`);
    }
  } finally {
    holder.close();
  }
});

test('a folder without its slash is redirected; files carry validators and answer 304 when unchanged', { ...once }, async () => {
  const server = await serve(join(webDir, '..'), { headers: { 'X-Extra': 'yes' } });
  try {
    const folder = await fetch(server.address + 'web?x=1', { redirect: 'manual' });
    assert.equal(folder.status, 301);
    assert.equal(folder.headers.get('location'), '/web/?x=1');
    const first = await fetch(server.address + 'web/index.html');
    assert.equal(first.status, 200);
    assert.equal(first.headers.get('x-extra'), 'yes');
    const etag = first.headers.get('etag'), modified = first.headers.get('last-modified');
    assert.ok(etag && modified);
    for (const headers of [{ 'If-None-Match': etag }, { 'If-Modified-Since': modified }]) {
      const again = await fetch(server.address + 'web/index.html', { headers });
      assert.equal(again.status, 304, JSON.stringify(headers));
      assert.equal((await again.arrayBuffer()).byteLength, 0);
    }
    const changed = await fetch(server.address + 'web/index.html', { headers: { 'If-None-Match': '"other"' } });
    assert.equal(changed.status, 200);
  } finally {
    await server.close();
  }
});
