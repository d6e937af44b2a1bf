// The game played in the page with real input: touches through the browser's
// own protocol (every finger its own id), and the mouse; from the loading
// screen to the dress-up room. A second finger, a cancelled touch and a touch
// held while the page is hidden end as they do in the native runner.
import assert from 'node:assert/strict';
import { join } from 'node:path';
import { describe, test } from 'node:test';
import {
  designToPage,
  differences,
  Fingers,
  onlyIn,
  setPageHidden,
  runNative,
  scratch,
  useServerAndBrowser,
  waitForScene,
  writeScript,
} from './support.mjs';

const viewport = { width: 384, height: 512 };
const env = useServerAndBrowser();

async function openGame() {
  const context = await env.browser.newContext({ viewport, hasTouch: true, isMobile: true, deviceScaleFactor: 2 });
  const page = await context.newPage();
  const errors = [];
  page.on('pageerror', (e) => errors.push(e.message));
  await page.goto(env.server.address + 'index.html');
  await page.waitForFunction(() => window.glimmer && window.glimmer.started, null, { timeout: 30000 });
  return { context, page, errors };
}

const state = async (page) => JSON.parse(await page.evaluate(() => window.glimmer.dump()));



// Title -> spa -> (loading) -> makeup, lashes 1 chosen -> (loading) -> dress-up.
async function playThrough(page, tap) {
  await waitForScene(page, 'HelloWorldScene', 2500);
  await tap(490, 375);
  await waitForScene(page, 'spa_view', 1500);
  await tap(715, 800);
  await waitForScene(page, 'MakeUpScene', 1500);
  await tap(550, 70);
  await page.waitForTimeout(600);
  await tap(40, 530);
  await page.waitForTimeout(600);
  await tap(730, 860);
  await waitForScene(page, 'dressup_view', 500);
  const s = await state(page);
  assert.notEqual(s.globals.FLAG_EYES, 0, 'the lashes chosen in the makeup scene');
}

describe('real input', { concurrency: true }, () => {
test('touches take the player from the loading screen to the dress-up room', { timeout: 180000 }, async () => {
  const { context, page, errors } = await openGame();
  const fingers = await new Fingers(page, viewport).init();
  await playThrough(page, (x, y) => fingers.tap(x, y));
  assert.deepEqual(errors, []);
  await context.close();
});

test('the mouse takes the player from the loading screen to the dress-up room', { timeout: 180000 }, async () => {
  const context = await env.browser.newContext({ viewport });
  const page = await context.newPage();
  await page.goto(env.server.address + 'index.html');
  await page.waitForFunction(() => window.glimmer && window.glimmer.started, null, { timeout: 30000 });
  await playThrough(page, async (x, y) => {
    const p = designToPage(page.viewportSize(), x, y);
    await page.mouse.click(p.x, p.y, { delay: 50 });
  });
  await context.close();
});

// A tool held by one finger while a second one taps, then the first touch is
// cancelled: the scene ends as the native runner's does with the same input.
test('a second finger and a cancelled touch end as in the native runner', { ...onlyIn(['chromium'], 'its driver sends no touchcancel'), timeout: 120000 }, async () => {
  const { context, page } = await openGame();
  const fingers = await new Fingers(page, viewport).init();
  await waitForScene(page, 'HelloWorldScene', 2500);
  await fingers.tap(490, 375);
  await waitForScene(page, 'spa_view', 2500);
  const steps = [
    ['start', 1, 149, 102], ['move', 1, 300, 400], ['start', 2, 600, 700], ['end', 2],
    ['move', 1, 320, 420], ['cancel'],
  ];
  for (const [op, id, x, y] of steps) {
    await fingers[op](id, x, y);
    await page.waitForTimeout(300);
  }
  await page.waitForTimeout(2500);
  const inPage = (await state(page)).fields;

  const dir = scratch();
  const native = [];
  native.push('wait 12', 'wait 2.5', 'tap 490 375', 'wait 4');
  for (const [op, id, x, y] of steps) {
    if (op === 'start') native.push(`down ${x} ${y} ${id}`);
    else if (op === 'move') native.push(`move ${x} ${y} ${id}`);
    else if (op === 'end') native.push(`up 600 700 ${id}`);
    else native.push('cancel 320 420 1');
    native.push('wait 0.3');
  }
  native.push('wait 2.5', 'dump -');
  const expected = JSON.parse(runNative(writeScript(dir, 'fingers.txt', native)).pop());
  assert.equal(expected.scene, 'spa_view');
  assert.deepEqual(differences(inPage, expected.fields), []);
  await context.close();
});

// The page hidden under a finger that holds the soap: the touch is cancelled as
// the game leaves, so the soap goes home and its loop stops, as in the native
// runner's background; the finger's end, while hidden, reaches nothing.
test('a touch held while the page is hidden is cancelled', { timeout: 120000 }, async () => {
  const { context, page } = await openGame();
  const fingers = await new Fingers(page, viewport).init();
  await waitForScene(page, 'HelloWorldScene', 2500);
  await fingers.tap(490, 375);
  await waitForScene(page, 'spa_view', 2500);
  await fingers.start(1, 149, 102);
  await page.waitForTimeout(300);
  await fingers.move(1, 300, 400);
  await page.waitForTimeout(300);
  assert.equal((await state(page)).fields.activeTool, 1, 'the soap is held');
  const setHidden = (hidden) => setPageHidden(page, hidden);
  await setHidden(true);
  await fingers.end(1);
  await setHidden(false);
  await page.waitForTimeout(1500);
  const s = await state(page);
  assert.equal(s.fields.activeTool, 0);
  assert.deepEqual(s.audio.playing.filter((e) => e.file === 'Soap.mp3'), [], 'the soap loop stopped');

  const native = ['wait 12', 'wait 2.5', 'tap 490 375', 'wait 4', 'down 149 102 1', 'wait 0.3', 'move 300 400 1',
    'wait 0.3', 'background', 'up 300 400 1', 'foreground', 'wait 1.5', 'dump -'];
  const expected = JSON.parse(runNative(writeScript(scratch(), 'hidden.txt', native)).pop());
  assert.equal(expected.fields.activeTool, 0);
  assert.deepEqual(differences(s.fields, expected.fields), []);
  await context.close();
});

// The mouse holds the soap when the page is hidden; shown again, the mouse
// lets go over the forward arrow: the press went with the background, so the
// release taps nothing and the spa stays, as in the window and the runner.
test('a release after the page shows again, of a press the hiding cancelled, taps nothing', { timeout: 120000 }, async () => {
  const { context, page } = await openGame();
  const at = (x, y) => designToPage(page.viewportSize(), x, y);
  const click = async (x, y) => {
    const p = at(x, y);
    await page.mouse.click(p.x, p.y);
  };
  await waitForScene(page, 'HelloWorldScene', 2500);
  await click(490, 375);
  await waitForScene(page, 'spa_view', 2500);
  // No touch reaches a scene while its fade runs.
  await page.waitForFunction(() => JSON.parse(window.glimmer.dump()).transition === null, null, { timeout: 5000 });
  let p = at(149, 102);
  await page.mouse.move(p.x, p.y);
  await page.mouse.down();
  await page.waitForTimeout(300);
  p = at(300, 400);
  await page.mouse.move(p.x, p.y, { steps: 4 });
  await page.waitForTimeout(300);
  assert.equal((await state(page)).fields.activeTool, 1, 'the soap is held');
  const setHidden = (hidden) => setPageHidden(page, hidden);
  await setHidden(true);
  await setHidden(false);
  p = at(715, 800);
  await page.mouse.move(p.x, p.y, { steps: 4 });
  await page.mouse.up();
  await page.waitForTimeout(2000);
  const s = await state(page);
  assert.equal(s.scene, 'spa_view');
  assert.equal(s.transition, null, 'no tap on the forward arrow');
  assert.equal(s.fields.activeTool, 0);
  await context.close();
});
});
