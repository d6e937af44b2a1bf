// The played page on screens of other shapes than the design's: a phone held
// upright, a tablet on its side, a notched phone on its side. The bars around
// the design area carry on the scene's background (never black) and show
// nothing of the game, even while the spa's tools fly in from beside the area;
// on a notched phone the area keeps inside the safe area, the backdrop runs
// under the insets, and taps still land on the buttons.
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { join } from 'node:path';
import { describe, test } from 'node:test';
import { Fingers, nativeBin, onlyIn, scratch, useServerAndBrowser, waitForScene, writeScript } from './support.mjs';

const env = useServerAndBrowser();
const work = scratch('glimmer-screen-');

// A PNG as RGBA bytes (ImageMagick).
function rgba(file) {
  const run = spawnSync('convert', [file, '-depth', '8', 'rgba:-'], { maxBuffer: 1 << 28 });
  if (run.status !== 0) throw new Error('convert failed: ' + run.stderr);
  return run.stdout;
}

// The design area in whole pixels, as the engine places it: scaled by the
// smaller ratio and centred in the safe area.
function designArea(viewport, insets = { top: 0, right: 0, bottom: 0, left: 0 }) {
  const w = viewport.width - insets.left - insets.right, h = viewport.height - insets.top - insets.bottom;
  const scale = Math.min(w / 768, h / 1024);
  const x = insets.left + (w - 768 * scale) / 2, y = insets.top + (h - 1024 * scale) / 2;
  return { x0: Math.round(x), y0: Math.round(y), x1: Math.round(x + 768 * scale), y1: Math.round(y + 1024 * scale), scale, x, y };
}

function toPage(area, x, y) {
  return { x: area.x + x * area.scale, y: area.y + (1024 - y) * area.scale };
}

// Every pixel of the bars: fn(offset into the RGBA bytes).
function forEachBarPixel(viewport, area, fn) {
  for (let y = 0; y < viewport.height; ++y) {
    for (let x = 0; x < viewport.width; ++x) {
      if (x >= area.x0 && x < area.x1 && y >= area.y0 && y < area.y1) continue;
      fn((y * viewport.width + x) * 4);
    }
  }
}

function darkBarPixels(pixels, viewport, area) {
  let dark = 0;
  forEachBarPixel(viewport, area, (i) => {
    if (Math.max(pixels[i], pixels[i + 1], pixels[i + 2]) < 96) ++dark;
  });
  return dark;
}

// Mean and largest difference per channel over the bars.
function barDifference(a, b, viewport, area) {
  let sum = 0, n = 0, worst = 0;
  forEachBarPixel(viewport, area, (i) => {
    for (let c = 0; c < 3; ++c) {
      const d = Math.abs(a[i + c] - b[i + c]);
      sum += d;
      worst = Math.max(worst, d);
      ++n;
    }
  });
  return { mean: n ? sum / n : 0, worst };
}

// Native shots of the title, the spa and the spa's tools flying in, at a
// screen size, with the bars drawn as the page draws them or plain.
function nativeShots(viewport, bars) {
  const tag = `${viewport.width}x${viewport.height}-${bars}`;
  const shots = ['title', 'spa', 'flying'].map((n) => join(work, `${tag}-${n}.png`));
  const script = writeScript(work, `${tag}.txt`, [
    'wait 12.8', `shot ${shots[0]}`, 'tap 490 375', 'wait 2', `shot ${shots[1]}`, 'tap 714 235', 'frames 30', `shot ${shots[2]}`,
  ]);
  const extra = bars === 'backdrop' ? ['--backdrop'] : [];
  const run = spawnSync(nativeBin, ['--headless', '--script', script, '--window', `${viewport.width}x${viewport.height}`, ...extra], {
    env: { ...process.env, SDL_AUDIODRIVER: 'dummy', SDL_VIDEODRIVER: 'dummy' },
  });
  assert.equal(run.status, 0, String(run.stderr));
  return shots.map(rgba);
}

// The game at a screen size (the page's own where the engine cannot give the
// one asked for: `viewport` says which it got).
async function openGame(asked, { mobile = true, insets = null } = {}) {
  const context = await env.browser.newContext({ viewport: asked, hasTouch: true, isMobile: mobile, deviceScaleFactor: 1 });
  const page = await context.newPage();
  const viewport = page.viewportSize();
  const fingers = await new Fingers(page, viewport).init();
  if (insets) await fingers.cdp.send('Emulation.setSafeAreaInsetsOverride', { insets });
  const errors = [];
  page.on('pageerror', (e) => errors.push(e.message));
  await page.goto(env.server.address + 'index.html');
  await page.waitForFunction(() => window.glimmer && window.glimmer.started, null, { timeout: 30000 });
  const tap = async (p) => {
    await fingers.startAt(1, p);
    await page.waitForTimeout(50);
    await fingers.end(1);
  };
  let shotCount = 0;
  const shot = async () => {
    const file = join(work, `page-${viewport.width}x${viewport.height}-${++shotCount}.png`);
    await page.screenshot({ path: file });
    return rgba(file);
  };
  return { context, page, errors, tap, shot, viewport };
}


describe('the whole screen', { concurrency: true }, () => {
  for (const [name, asked, mobile] of [
    ['a phone held upright', { width: 390, height: 844 }, true],
    ['a tablet on its side', { width: 1024, height: 768 }, false],
  ]) {
    test(`${name}: the bars show the backdrop and nothing of the game`, { timeout: 180000 }, async () => {
      const game = await openGame(asked, { mobile });
      const viewport = game.viewport;
      const area = designArea(viewport);
      const [titleBars, spaBars] = nativeShots(viewport, 'backdrop');
      const plainFlying = nativeShots(viewport, 'plain')[2];
      let leaks = 0;
      forEachBarPixel(viewport, area, (i) => {
        if (plainFlying[i] || plainFlying[i + 1] || plainFlying[i + 2]) ++leaks;
      });
      assert.ok(leaks > 0, 'at this moment the game reaches into the bars of a plain shot');

      await waitForScene(game.page, 'HelloWorldScene', 2500);
      const title = await game.shot();
      assert.equal(darkBarPixels(title, viewport, area), 0, 'no black in the bars');
      const t = barDifference(title, titleBars, viewport, area);
      assert.ok(t.mean < 2, `the title's bars are its backdrop (mean difference ${t.mean.toFixed(2)})`);

      await game.tap(toPage(area, 490, 375));
      await waitForScene(game.page, 'spa_view', 1500);
      const spa = await game.shot();
      const s = barDifference(spa, spaBars, viewport, area);
      assert.ok(s.mean < 2, `the spa's bars are its backdrop (mean difference ${s.mean.toFixed(2)})`);

      // The next tool set flies in from beside the design area.
      await game.tap(toPage(area, 714, 235));
      for (let i = 0; i < 6; ++i) {
        const flying = await game.shot();
        const d = barDifference(flying, spa, viewport, area);
        assert.ok(d.worst <= 2, `shot ${i} while the tools fly in: the bars stay the backdrop (largest difference ${d.worst})`);
      }
      assert.deepEqual(game.errors, []);
      await game.context.close();
    });
  }

  test('a notched phone on its side: the area inside the safe area, the backdrop under the insets', { ...onlyIn(['chromium'], 'safe-area insets are set through CDP'), timeout: 120000 }, async () => {
    const viewport = { width: 844, height: 390 };
    const insets = { top: 0, left: 47, right: 20, bottom: 21 };
    const area = designArea(viewport, insets);
    assert.ok(area.y1 <= viewport.height - insets.bottom && area.x0 >= insets.left);
    const game = await openGame(viewport, { insets });
    await waitForScene(game.page, 'HelloWorldScene', 2500);
    const title = await game.shot();
    assert.equal(darkBarPixels(title, viewport, area), 0, 'no black in the bars, under the insets either');
    // The home bar's strip under the design area carries the room on: the
    // backdrop (no black, above) meets the area's edge with no step.
    const below = ((area.y1 + 5) * viewport.width + Math.round((area.x0 + area.x1) / 2)) * 4;
    const inside = ((area.y1 - 5) * viewport.width + Math.round((area.x0 + area.x1) / 2)) * 4;
    assert.ok(area.y1 + 5 < viewport.height);
    const step = Math.max(...[0, 1, 2].map((c) => Math.abs(title[below + c] - title[inside + c])));
    assert.ok(step <= 12, `the strip under the insets meets the area with a step of ${step}`);
    // A tap where the play button is drawn inside the safe area presses it.
    await game.tap(toPage(area, 490, 375));
    await waitForScene(game.page, 'spa_view', 0);
    assert.deepEqual(game.errors, []);
    await game.context.close();
  });
});
