// The pictures the page decodes for the module are the native decoder's pixels
// byte for byte, colour kept where alpha is low or zero; where the engine
// cannot give them exactly, it leaves every picture to the module's decoder.
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { createHash } from 'node:crypto';
import { readdirSync, readFileSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { test } from 'node:test';
import { deflateSync } from 'node:zlib';
import { engine, scratch, useServerAndBrowser, webDir } from './support.mjs';

const dir = scratch('glimmer-pictures-');
const env = useServerAndBrowser({ '/fixture/': dir });

function crc32(bytes) {
  let crc = ~0;
  for (const b of bytes) {
    crc ^= b;
    for (let k = 0; k < 8; ++k) crc = (crc >>> 1) ^ (0xedb88320 & -(crc & 1));
  }
  return ~crc >>> 0;
}

// An RGBA PNG of every alpha from 0 to 63 under random colours: where a
// premultiplied path loses the colour.
function lowAlphaPicture(width = 64, height = 64) {
  const pixels = Buffer.alloc(width * height * 4);
  let seed = 7;
  const next = () => (seed = (seed * 1103515245 + 12345) >>> 0) >>> 16;
  for (let i = 0; i < width * height; ++i) {
    pixels.set([next() & 255, next() & 255, next() & 255, i % 64], i * 4);
  }
  const rows = Buffer.alloc((width * 4 + 1) * height);
  for (let y = 0; y < height; ++y) pixels.copy(rows, y * (width * 4 + 1) + 1, y * width * 4, (y + 1) * width * 4);
  const chunk = (type, data) => {
    const head = Buffer.alloc(8);
    head.writeUInt32BE(data.length);
    head.write(type, 4, 'latin1');
    const tail = Buffer.alloc(4);
    tail.writeUInt32BE(crc32(Buffer.concat([head.subarray(4), data])));
    return Buffer.concat([head, data, tail]);
  };
  const header = Buffer.alloc(13);
  header.writeUInt32BE(width, 0);
  header.writeUInt32BE(height, 4);
  header.set([8, 6, 0, 0, 0], 8);
  const png = Buffer.concat([
    Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]),
    chunk('IHDR', header), chunk('IDAT', deflateSync(rows)), chunk('IEND', Buffer.alloc(0)),
  ]);
  return { png, pixels };
}

// libpng's straight RGBA (through ImageMagick), as the native build decodes.
function nativePixels(file) {
  const run = spawnSync('convert', [file, '-depth', '8', 'rgba:-'], { maxBuffer: 1 << 28 });
  if (run.status !== 0) throw new Error('convert failed: ' + run.stderr);
  return run.stdout;
}

const sha = (bytes) => createHash('sha256').update(bytes).digest('hex');

test('decoded pictures are the native pixels byte for byte, or left to the module', { timeout: 120000 }, async () => {
  const fixture = lowAlphaPicture();
  writeFileSync(join(dir, 'low-alpha.png'), fixture.png);
  // Every eighth picture of the build, and the loading screen's.
  const pictures = readdirSync(join(webDir, 'assets'), { recursive: true })
    .filter((name) => name.endsWith('.png'))
    .sort()
    .filter((name, i) => i % 8 === 0 || /^(mainbg|loading_portrait|Loadin)/.test(name));
  const expected = [{ url: '/fixture/low-alpha.png', hash: sha(fixture.pixels) }];
  for (const name of pictures) {
    expected.push({ url: '/assets/' + name, hash: sha(nativePixels(join(webDir, 'assets', name))) });
  }

  const context = await env.browser.newContext({ viewport: { width: 390, height: 844 } });
  const page = await context.newPage();
  await page.goto(env.server.address + 'index.html');
  await page.waitForFunction(() => window.glimmer && window.glimmer.started, null, { timeout: 60000 });
  const got = await page.evaluate(async (urls) => {
    const out = [];
    for (const url of urls) {
      const bytes = new Uint8Array(await (await fetch(url)).arrayBuffer());
      const decoded = await window.glimmer.pictures.decode(bytes);
      const hash = decoded
        ? [...new Uint8Array(await crypto.subtle.digest('SHA-256', decoded.pixels))].map((b) => b.toString(16).padStart(2, '0')).join('')
        : null;
      out.push(hash);
    }
    return { hashes: out, stats: window.glimmer.pictures.stats };
  }, expected.map((e) => e.url));

  if (got.stats.inexact) {
    // Every picture to the module's decoder: none from the page.
    assert.deepEqual(got.hashes.filter(Boolean), [], `${engine}: ${got.stats.inexact}`);
    assert.equal(got.stats.browser, 0);
    await page.waitForFunction(() => window.glimmer.pictures.stats.module > 20, null, { timeout: 30000 });
    console.log(`${engine}: pictures decoded in the module (${got.stats.inexact})`);
  } else {
    const wrong = expected.filter((e, i) => got.hashes[i] !== e.hash).map((e) => e.url);
    assert.deepEqual(wrong, [], `${engine}: pictures whose pixels differ from the native decoder's`);
  }
  await context.close();
});

// The module's bytes lie anywhere in its memory; a file of the same length and
// the same last chunk (every PNG's IEND) is found only if every byte is the same.
test('decoded pixels are handed over for the very bytes decoded, wherever they lie', { timeout: 60000 }, async () => {
  writeFileSync(join(dir, 'small.png'), lowAlphaPicture(13, 7).png);
  const context = await env.browser.newContext({ viewport: { width: 390, height: 844 } });
  const page = await context.newPage();
  await page.goto(env.server.address + 'index.html');
  await page.waitForFunction(() => window.glimmer && window.glimmer.started, null, { timeout: 60000 });
  const got = await page.evaluate(async () => {
    const pictures = window.glimmer.pictures;
    const bytes = new Uint8Array(await (await fetch('/fixture/small.png')).arrayBuffer());
    await pictures.add(bytes, 0);
    const n = bytes.length;
    // A copy at `offset` in a buffer of its own, with the byte at `at` changed.
    const state = (offset, at) => {
      const copy = new Uint8Array(new ArrayBuffer(n + 16), offset, n);
      copy.set(bytes);
      if (at !== null) copy[at] ^= 0x40;
      return pictures.state(copy, [0, 0]);
    };
    const out = { inexact: pictures.stats.inexact, n, cases: [] };
    for (const offset of [0, 1, 8]) {
      for (const at of [null, 0, n >> 1, (n & ~3) - 1, n - 1]) out.cases.push([offset, at, state(offset, at)]);
    }
    return out;
  });
  if (got.inexact) return console.log(`${engine}: pictures decoded in the module (${got.inexact})`);
  assert.notEqual(got.n % 4, 0, 'the fixture has bytes past its last whole word');
  const wrong = got.cases.filter(([, at, s]) => s !== (at === null ? 2 : 0));
  assert.deepEqual(wrong, [], '[offset, changed byte, state]: 2 only for the same bytes, 0 for any other');
  await context.close();
});
