// After one visit the game plays with the server gone; a new build on the
// server replaces the offline copy whole.
import assert from 'node:assert/strict';
import { cpSync, readFileSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { after, before, test } from 'node:test';
import { serve } from '../../hosts/web/serve.mjs';
import { launchBrowser, scratch, webDir } from './support.mjs';

let browser;
before(async () => {
  browser = await launchBrowser();
});
after(async () => {
  await browser?.close();
});

const started = (page) =>
  page.waitForFunction(() => window.glimmer && window.glimmer.started, null, { timeout: 30000 });

// Marks the copy in `dir` as another build: a new id in the page and the worker.
function rebuild(dir, id) {
  for (const name of ['index.html', 'sw.js']) {
    const file = join(dir, name);
    writeFileSync(file, readFileSync(file, 'utf8').replace(/(data-build="|const BUILD = ')[0-9a-f]+/, `$1${id}`));
  }
}

test('the game plays offline after one visit, and a new build is picked up', { timeout: 120000 }, async () => {
  const dir = join(scratch(), 'web');
  cpSync(webDir, dir, { recursive: true });
  const port = 20000 + Math.floor(Math.random() * 20000);
  let server = await serve(dir, { port });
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
  const caches = await page.evaluate(() => caches.keys());
  assert.deepEqual(caches, ['glimmer-feedfacecafe0001'], 'the old build is gone from the cache');
  await context.close();
  await server.close();
});
