// The page under bad conditions: no WebGL, a file missing or damaged on the
// server, the window resized and turned in the middle of a gesture.
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { cpSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { describe, test } from 'node:test';
import { serve } from '../../hosts/web/serve.mjs';
import { designToPage, launchBrowser, pictureDifference, repo, scratch, serveWith, useServerAndBrowser, webDir } from './support.mjs';

const env = useServerAndBrowser();

const scene = async (page) => JSON.parse(await page.evaluate(() => window.glimmer.dump())).scene;

// The sound files of the native fault tests and the verdict on each, from the
// same table: the browser plays, or refuses with one line, what the native game
// does, and a strict run ends with exit code 3 where the native one does.
const soundsDir = join(repo, 'tests/faults/data/sounds');
const verdicts = readFileSync(join(soundsDir, 'verdicts.txt'), 'utf8')
  .split('\n')
  .filter((line) => line.trim() && !line.startsWith('#'))
  .map((line) => line.split('|').map((field) => field.trim()))
  .map(([file, verdict, words]) => ({ file, verdict, words }));

// A scripted run with the music and a click replaced by `bytes`: through the
// title's play button, so both are asked for.
async function runWithSound(bytes, strict) {
  const sound = (req, res) => {
    res.writeHead(200, { 'Content-Type': 'audio/mpeg' });
    res.end(bytes);
  };
  const server = await serveWith(env.server.address, {
    '/assets/BG.mp3': sound,
    '/assets/Button.mp3': sound,
    '/verdict.txt': (req, res) => res.end('wait 12.8\ntap 490 375\nwait 1\ndump -\n'),
  });
  const page = await env.browser.newPage({ viewport: { width: 384, height: 512 } });
  const consoleLines = [];
  page.on('console', (m) => consoleLines.push({ type: m.type(), text: m.text() }));
  try {
    await page.goto(`${server.address}index.html?script=verdict.txt${strict ? '&strict-assets=1' : ''}`);
    // A hang guard, not a speed goal: a loaded machine's WebKit takes a while.
    await page.waitForFunction(() => window.glimmer && window.glimmer.done, null, { timeout: 150000, polling: 100 });
    const run = await page.evaluate(() => ({
      exitCode: window.glimmer.exitCode,
      error: window.glimmer.error,
      // The click decoded for the game, and whether the game played it.
      clickDecoded: window.GlimmerAudio.buffers.has('/assets/Button.mp3'),
      clickPlayed: window.GlimmerAudio.calls.some((c) => c.op === 'playEffect' && c.path === '/assets/Button.mp3'),
    }));
    return { ...run, consoleLines };
  } finally {
    await page.close();
    await server.close();
  }
}

describe('sound files', () => {
  test('each file gets the verdict the native game gives it, in one line naming it', { timeout: 600000 }, async () => {
    for (const { file, verdict, words } of verdicts) {
      const bytes = readFileSync(join(soundsDir, file));
      const loose = await runWithSound(bytes, false);
      assert.equal(loose.exitCode, 0, `${file}: ${loose.error}`);
      if (verdict !== 'refused') assert.ok(loose.clickDecoded && loose.clickPlayed, `${file}: what is there plays`);
      else assert.equal(loose.clickPlayed, false, `${file}: refused, so never played`);
      for (const asset of ['BG.mp3', 'Button.mp3']) {
        const naming = loose.consoleLines.filter((l) => l.text.includes(asset));
        if (verdict === 'plays') {
          assert.deepEqual(naming, [], `${file} as ${asset} plays`);
          continue;
        }
        assert.equal(naming.length, 1, `${file} as ${asset}: one line: ${JSON.stringify(naming)}`);
        assert.ok(naming[0].text.startsWith(`cannot load asset "${asset}": `), naming[0].text);
        assert.ok(naming[0].text.includes(words), `${file}: ${naming[0].text}`);
        assert.equal(naming[0].type, 'warning', `${file}: a problem is a warning`);
      }
      const strict = await runWithSound(bytes, true);
      assert.equal(strict.exitCode, verdict === 'plays' ? 0 : 3, `${file} under strict assets: ${strict.error}`);
      if (verdict !== 'plays') assert.match(strict.error, /BG\.mp3/, file);
    }
  });
});

describe('bad conditions', { concurrency: true }, () => {
  test('without WebGL the page says so instead of going blank', { timeout: 60000 }, async () => {
    const noGl = await launchBrowser({ webgl: false });
    try {
      const page = await noGl.newPage();
      await page.goto(env.server.address + 'index.html');
      await page.waitForFunction(() => /WebGL/.test(document.getElementById('message').textContent), null, {
        timeout: 20000,
      });
      assert.equal(await page.isVisible('#loader'), true);
    } finally {
      await noGl.close();
    }
  });

  test('a missing and a damaged file are named and the game goes on', { timeout: 90000 }, async () => {
    const dir = join(scratch(), 'web');
    cpSync(webDir, dir, { recursive: true });
    rmSync(join(dir, 'assets/Button.mp3'));
    const damaged = join(dir, 'assets/Loadinddot.png');
    const bytes = readFileSync(damaged);
    bytes.fill(0x41, 40, 80);
    writeFileSync(damaged, bytes);
    const broken = await serve(dir);
    try {
      const page = await env.browser.newPage({ viewport: { width: 384, height: 512 } });
      const warnings = [];
      page.on('console', (m) => warnings.push(m.text()));
      await page.goto(broken.address + 'index.html');
      await page.waitForFunction(() => window.glimmer && window.glimmer.started, null, { timeout: 30000 });
      assert.deepEqual(await page.evaluate(() => window.glimmer.assetErrors), ['Button.mp3']);
      assert.ok(warnings.some((w) => w.includes('Button.mp3')), 'the missing file is logged by name');
      await page.waitForFunction(() => JSON.parse(window.glimmer.dump()).scene === 'HelloWorldScene', null, {
        timeout: 30000,
        polling: 200,
      });
      assert.ok(warnings.some((w) => w.includes('Loadinddot.png')), 'the damaged picture is logged by name');
      const p = designToPage(page.viewportSize(), 490, 375);
      await page.waitForTimeout(2500);
      await page.mouse.click(p.x, p.y); // the play button's sound is the missing one
      await page.waitForFunction(() => JSON.parse(window.glimmer.dump()).scene === 'spa_view', null, { timeout: 10000 });
    } finally {
      await broken.close();
    }
  });

  test('a resize and a turn in the middle of a drag keep the game and its touches', { timeout: 90000 }, async () => {
    const context = await env.browser.newContext({ viewport: { width: 384, height: 512 } });
    const page = await context.newPage();
    const errors = [];
    page.on('pageerror', (e) => errors.push(e.message));
    await page.goto(env.server.address + 'index.html');
    await page.waitForFunction(() => window.glimmer && window.glimmer.started, null, { timeout: 30000 });
    await page.waitForFunction(() => JSON.parse(window.glimmer.dump()).scene === 'HelloWorldScene', null, {
      timeout: 30000,
      polling: 200,
    });
    await page.waitForTimeout(2500);
    let viewport = { width: 384, height: 512 };
    let p = designToPage(page.viewportSize(), 300, 900);
    await page.mouse.move(p.x, p.y);
    await page.mouse.down();
    viewport = { width: 700, height: 400 }; // turned to landscape mid-drag
    await page.setViewportSize(viewport);
    await page.waitForTimeout(300);
    p = designToPage(page.viewportSize(), 320, 880);
    await page.mouse.move(p.x, p.y, { steps: 4 });
    await page.mouse.up();
    const size = await page.evaluate(() => [document.getElementById('canvas').width, document.getElementById('canvas').height]);
    assert.deepEqual(size, [700, 400], 'the canvas follows the window');
    p = designToPage(page.viewportSize(), 490, 375);
    await page.mouse.click(p.x, p.y);
    await page.waitForFunction(() => JSON.parse(window.glimmer.dump()).scene === 'spa_view', null, { timeout: 10000 });
    assert.equal(await scene(page), 'spa_view');
    assert.deepEqual(errors, []);
    await context.close();
  });

  test('a lost WebGL context comes back with its pictures', { timeout: 90000 }, async () => {
    const page = await env.browser.newPage({ viewport: { width: 384, height: 512 } });
    await page.goto(env.server.address + 'index.html');
    await page.waitForFunction(() => window.glimmer && window.glimmer.started, null, { timeout: 30000 });
    await page.waitForTimeout(1500);
    const before = await page.screenshot();
    await page.evaluate(() => {
      const gl = document.getElementById('canvas').getContext('webgl');
      window.lose = gl.getExtension('WEBGL_lose_context');
      window.lose.loseContext();
    });
    await page.waitForTimeout(500);
    // Meanwhile the page's pink and a word, never a black screen.
    const lost = join(scratch(), 'lost.png');
    writeFileSync(lost, await page.screenshot());
    const mean = spawnSync('convert', [lost, '-resize', '1x1!', '-depth', '8', 'txt:-'], { encoding: 'utf8' }).stdout;
    const [r, g, b] = /\((\d+),(\d+),(\d+)/.exec(mean).slice(1).map(Number);
    assert.ok(r > 200 && g > 180 && b > 190, `the screen while the context is lost: ${r},${g},${b}`);
    assert.match(await page.textContent('#message'), /moment/i);
    await page.evaluate(() => window.lose.restoreContext());
    await page.waitForTimeout(1500);
    const after = await page.screenshot();
    const dir = scratch();
    writeFileSync(join(dir, 'before.png'), before);
    writeFileSync(join(dir, 'after.png'), after);
    // The loading screen moves on between the two, but its pictures are all back.
    assert.ok(pictureDifference(join(dir, 'before.png'), join(dir, 'after.png')) < 0.08);
    assert.equal(await page.evaluate(() => window.glimmer.error), null);
    assert.equal(await page.isVisible('#loader'), false, 'the cover is gone with the context back');
    await page.close();
  });
});
