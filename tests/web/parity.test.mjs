// The browser build plays the whole journey as the native headless runner does:
// the same dumps (scenes, events, globals, fields, nodes, audio with the effects
// still sounding; numbers to 1e-3) and nearly the same picture of every scene;
// a shot to any path and a malformed script end as they do natively.
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { mkdirSync, readFileSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { after, before, test } from 'node:test';
import {
  differences, launchBrowser, nativeBin, pictureDifference, repo, runInPage, runNative, scratch, serveBuild, writeScript,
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

// The journey with a dump at each touch and a few frames after it, while the
// sounds the touch started still play: what the dump says is sounding
// (audio.playing) follows each effect's own length on both sides.
test('the effects sounding at each touch are the native ones', { timeout: 300000 }, async () => {
  const lines = [];
  for (const line of readFileSync(join(repo, 'bench/journey.txt'), 'utf8').split('\n')) {
    lines.push(line);
    if (/^(tap|down|up)\s/.test(line.trim())) lines.push('dump -', 'frames 6', 'dump -', 'frames 30', 'dump -');
  }
  writeScript(dir, 'touches.txt', lines);
  const expected = runNative(join(dir, 'touches.txt'));
  const page = await browser.newPage({ viewport: { width: 384, height: 512 } });
  const run = await runInPage(page, server.address, '/scratch/touches.txt');
  assert.equal(run.error, null);
  assert.equal(run.dumps.length, expected.length);
  let sounding = 0;
  run.dumps.forEach((text, i) => {
    const got = JSON.parse(text).audio, want = JSON.parse(expected[i]).audio;
    if (want.playing.some((e) => !e.loop)) sounding += 1;
    assert.deepEqual(differences(got, want), [], `dump ${i}: audio`);
  });
  assert.ok(sounding > 20, `${sounding} dumps with a one-shot effect sounding`);
  await page.close();
});

test('a shot to any path is written, and a malformed script ends with exit code 2, as natively', { timeout: 120000 }, async () => {
  // The README's own kind of script: a shot to an absolute path.
  const shots = join(dir, 'deep', 'er');
  mkdirSync(shots, { recursive: true });
  writeScript(dir, 'shot.txt', ['wait 13', `shot ${shots}/title.png`, 'dump -']);
  const expected = runNative(join(dir, 'shot.txt'));
  const page = await browser.newPage({ viewport: { width: 384, height: 512 } });
  let run = await runInPage(page, server.address, '/scratch/shot.txt');
  assert.equal(run.error, null);
  assert.equal(run.exitCode, 0);
  assert.deepEqual(differences(JSON.parse(run.dumps[0]), JSON.parse(expected[0])), []);
  const bytes = await page.evaluate((p) => Array.from(window.glimmer.readFile(p) || []), `${shots}/title.png`);
  writeFileSync(join(dir, 'page-title.png'), Buffer.from(bytes));
  assert.ok(pictureDifference(join(dir, 'page-title.png'), join(shots, 'title.png')) < 0.06);

  writeScript(dir, 'malformed.txt', ['wait 1', 'dump -', 'tap 10', 'wait 1']);
  const native = spawnSync(nativeBin, ['--headless', '--script', join(dir, 'malformed.txt')], {
    encoding: 'utf8',
    env: { ...process.env, SDL_AUDIODRIVER: 'dummy', SDL_VIDEODRIVER: 'dummy' },
  });
  assert.equal(native.status, 2);
  run = await runInPage(page, server.address, '/scratch/malformed.txt', 1, 30000);
  assert.equal(run.exitCode, 2);
  assert.equal(run.error, native.stderr.trim());
  assert.deepEqual(run.dumps, [], 'nothing run');
  await page.close();
});
