// After one visit the game plays with the server gone; a new build on the
// server replaces the offline copy, downloading only the files that changed;
// two builds in sibling folders of one site keep their own copies.
import assert from 'node:assert/strict';
import { createHash } from 'node:crypto';
import { appendFileSync, cpSync, mkdirSync, readFileSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { after, before, test } from 'node:test';
import { serve } from '../../hosts/web/serve.mjs';
import { launchBrowser, scratch, serveWith, webDir } from './support.mjs';

let browser;
before(async () => {
  browser = await launchBrowser();
});
after(async () => {
  await browser?.close();
});

const started = (page) =>
  page.waitForFunction(() => window.glimmer && window.glimmer.started, null, { timeout: 30000 });

const fileHash = (file) => createHash('sha256').update(readFileSync(file)).digest('hex').slice(0, 16);

// Marks the copy in `dir` as another build, as scripts/web would list it: a
// new id in the page and the worker, and the hashes of the page and of the
// files named in `changed` (already changed in `dir`).
function rebuild(dir, id, changed = []) {
  const page = join(dir, 'index.html');
  writeFileSync(page, readFileSync(page, 'utf8').replace(/data-build="[0-9a-f]+/, `data-build="${id}`));
  const worker = join(dir, 'sw.js');
  let text = readFileSync(worker, 'utf8').replace(/const BUILD = '[0-9a-f]+/, `const BUILD = '${id}`);
  const start = text.indexOf('const FILES = ') + 'const FILES = '.length, end = text.indexOf('; // [url', start);
  const files = JSON.parse(text.slice(start, end)).map(([url, hash]) =>
    [url, url === './' || url === 'index.html' ? fileHash(page) : changed.includes(url) ? fileHash(join(dir, url)) : hash]);
  text = text.slice(0, start) + JSON.stringify(files) + text.slice(end);
  writeFileSync(worker, text);
}

// A copy of the build in a folder of a scratch site: its root and the folder.
function copyBuild(folder = 'web') {
  const root = scratch();
  const dir = join(root, folder);
  mkdirSync(dir, { recursive: true });
  cpSync(webDir, dir, { recursive: true });
  return { root, dir };
}

test('the game plays offline after one visit, and a new build is picked up', { timeout: 120000 }, async () => {
  const { dir } = copyBuild();
  // A port the system gave, taken again for the next build: a guessed one
  // can be another program's.
  let server = await serve(dir);
  const port = Number(new URL(server.address).port);
  const context = await browser.newContext({ viewport: { width: 384, height: 512 } });
  const page = await context.newPage();
  await page.goto(server.address + 'index.html');
  await started(page);
  await page.waitForFunction(() => navigator.serviceWorker.controller !== null, null, { timeout: 30000 });
  const firstBuild = await page.evaluate(() => window.glimmer.build);
  // Installable: a manifest for a portrait app of its own, with its icons.
  const manifest = await page.evaluate(async () => {
    const link = document.querySelector('link[rel=manifest]');
    const m = await (await fetch(link.href)).json();
    const icons = await Promise.all(m.icons.map(async (i) => (await fetch(i.src)).ok));
    return { ...m, iconsOk: icons };
  });
  assert.equal(manifest.display, 'standalone');
  assert.equal(manifest.orientation, 'portrait');
  const sizes = [48, 72, 96, 144, 192, 512];
  assert.deepEqual(manifest.icons.map((i) => i.sizes), sizes.map((s) => `${s}x${s}`));
  assert.deepEqual(manifest.iconsOk, sizes.map(() => true));

  await server.close(); // the network is gone
  await page.reload();
  await started(page);
  assert.equal(await page.evaluate(() => window.glimmer.assetErrors.length), 0, 'every asset came from the cache');
  await page.waitForFunction(() => JSON.parse(window.glimmer.dump()).scene === 'LoadingScreen', null, { timeout: 10000 });

  rebuild(dir, 'feedfacecafe0001');
  server = await serve(dir, { port });
  await page.reload();
  await page.waitForFunction((old) => window.glimmer && window.glimmer.started && window.glimmer.build !== old, firstBuild, {
    timeout: 60000,
  });
  assert.equal(await page.evaluate(() => window.glimmer.build), 'feedfacecafe0001');
  // The folder as the page sees it (WebKit's runs go through a proxy of their own).
  const { caches, scope } = await page.evaluate(async () => ({ caches: await caches.keys(), scope: new URL('./', location.href).href }));
  assert.deepEqual(caches, [`glimmer ${scope} feedfacecafe0001`], 'the old build is gone from the cache');
  await context.close();
  await server.close();
});

// Visits, then takes the next build: the paths the site was asked for from
// the reload on, less the page and its worker (they name the build).
async function updateRequests(change) {
  const { root, dir } = copyBuild('games/glimmer');
  const origin = await serve(root);
  const site = await serveWith(origin.address, {});
  const context = await browser.newContext({ viewport: { width: 384, height: 512 } });
  try {
    const page = await context.newPage();
    await page.goto(site.address + 'games/glimmer/index.html');
    await started(page);
    await page.waitForFunction(() => navigator.serviceWorker.controller !== null, null, { timeout: 30000 });
    const first = await page.evaluate(() => window.glimmer.build);
    rebuild(dir, 'feedfacecafe0002', change(dir));
    site.requests.length = 0;
    await page.reload();
    await page.waitForFunction((old) => window.glimmer && window.glimmer.started && window.glimmer.build !== old, first, {
      timeout: 60000,
    });
    assert.equal(await page.evaluate(() => window.glimmer.assetErrors.length), 0);
    return site.requests.filter((p) => !/^\/games\/glimmer\/(index\.html|sw\.js)?$/.test(p));
  } finally {
    await context.close();
    await site.close();
    await origin.close();
  }
}

test('a new build whose files did not change downloads none of them, and one that changed a file only that one', { timeout: 180000 }, async () => {
  assert.deepEqual(await updateRequests(() => []), [], 'nothing but the page and its worker');
  const changed = await updateRequests((dir) => {
    appendFileSync(join(dir, 'audio_glue.js'), '\n// a new line\n');
    return ['audio_glue.js'];
  });
  assert.deepEqual(changed, ['/games/glimmer/audio_glue.js']);
});

test('two builds in sibling folders of one site keep their own offline copies', { timeout: 120000 }, async () => {
  const root = scratch();
  for (const folder of ['a', 'b']) cpSync(webDir, join(root, 'games', folder), { recursive: true });
  const server = await serve(root);
  const context = await browser.newContext({ viewport: { width: 384, height: 512 } });
  const page = await context.newPage();
  for (const folder of ['a', 'b']) {
    await page.goto(`${server.address}games/${folder}/`);
    await started(page);
    await page.waitForFunction(() => navigator.serviceWorker.controller !== null, null, { timeout: 30000 });
  }
  const { names, origin } = await page.evaluate(async () => ({ names: await caches.keys(), origin: location.origin }));
  assert.deepEqual(names.map((n) => n.split(' ')[1]).sort(), ['a', 'b'].map((f) => `${origin}/games/${f}/`));
  await server.close(); // the network is gone
  await page.goto(`${server.address}games/a/index.html`);
  await started(page);
  assert.equal(await page.evaluate(() => window.glimmer.assetErrors.length), 0, 'the first folder still plays offline');
  await context.close();
});
