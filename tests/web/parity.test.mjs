// The browser build plays the whole journey as the native headless runner does:
// the same dumps (scenes, events, globals, fields, nodes, audio; numbers to
// 1e-3) and nearly the same picture of every scene.
import assert from 'node:assert/strict';
import { readFileSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { after, before, test } from 'node:test';
import {
  differences, launchBrowser, pictureDifference, repo, runInPage, runNative, scratch, serveBuild, writeScript,
} from './support.mjs';

// The journey with a dump after every pause of a second or more and a shot at
// each of the first SHOTS of them (the shot's folder differs per side).
function journeyWithDumps(shotDir) {
  const lines = readFileSync(join(repo, 'bench/journey.txt'), 'utf8').split('\n');
  const out = [];
  let shots = 0;
  for (const line of lines) {
    out.push(line);
    const wait = /^wait\s+([0-9.]+)/.exec(line.trim());
    if (wait && Number(wait[1]) >= 1) {
      out.push('dump -');
      out.push(`shot ${shotDir}/scene-${shots++}.png`);
    }
  }
  out.push('dump -');
  return { lines: out, shots };
}

let browser, server, dir;
before(async () => {
  dir = scratch();
  server = await serveBuild(undefined, { '/scratch/': dir });
  browser = await launchBrowser();
});
after(async () => {
  await browser?.close();
  await server?.close();
});

test('the journey gives the native dumps and shots', { timeout: 300000 }, async () => {
  const native = journeyWithDumps(dir);
  const inPage = journeyWithDumps('/tmp');
  writeScript(dir, 'native.txt', native.lines);
  writeScript(dir, 'page.txt', inPage.lines);
  const expected = runNative(join(dir, 'native.txt'));

  const page = await browser.newPage({ viewport: { width: 384, height: 512 } });
  const run = await runInPage(page, server.address, '/scratch/page.txt');
  assert.equal(run.error, null);
  assert.equal(run.exitCode, 0);
  assert.equal(run.dumps.length, expected.length);
  const scenes = new Set();
  run.dumps.forEach((text, i) => {
    const got = JSON.parse(text), want = JSON.parse(expected[i]);
    scenes.add(want.scene);
    assert.deepEqual(differences(got, want), [], `dump ${i} (${want.scene}, frame ${want.frame})`);
  });
  assert.ok(scenes.has('spa_view') && scenes.has('MakeUpScene') && scenes.has('dressup_view'), [...scenes].join());

  const figures = [];
  for (let i = 0; i < native.shots; ++i) {
    const bytes = await page.evaluate((p) => Array.from(window.glimmer.readFile(p) || []), `/tmp/scene-${i}.png`);
    assert.ok(bytes.length > 0, `shot ${i} written in the page`);
    const file = join(dir, `page-${i}.png`);
    writeFileSync(file, Buffer.from(bytes));
    const difference = pictureDifference(file, join(dir, `scene-${i}.png`));
    figures.push(difference.toFixed(4));
    assert.ok(difference < 0.06, `shot ${i} differs by RMSE ${difference}`);
  }
  console.log(`shots' RMSE against the native ones: ${figures.join(' ')}`);
});
