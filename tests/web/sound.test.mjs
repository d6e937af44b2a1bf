// Sound as a child meets it on a phone or a tablet, under the rules real
// browsers apply (sound starts only inside a finger's lift, a click or a key;
// a media element's volume cannot be set): what is heard is read from the
// buffer sources that played on a running context and the gain of their path.
import assert from 'node:assert/strict';
import { describe, test } from 'node:test';
import { engine, Fingers, openTitle, realAudioRules, useServerAndBrowser, waitForScene } from './support.mjs';

const env = useServerAndBrowser();
const phone = { width: 390, height: 844 };
const tablet = { width: 1024, height: 768 }; // landscape

async function openStrict(viewport) {
  const context = await env.browser.newContext({ viewport, hasTouch: true, isMobile: true, deviceScaleFactor: 2 });
  await context.addInitScript(realAudioRules);
  const page = await openTitle(context, env.server.address);
  return { context, page, fingers: await new Fingers(page, viewport).init() };
}

const heard = (page) => page.evaluate(() => window.testAudio.heard());
const live = (page) => page.evaluate(() => window.testAudio.live());
const glue = (page) => page.evaluate(() => window.glimmer.audio.state());
const game = async (page) => JSON.parse(await page.evaluate(() => window.glimmer.dump()));
const near = (a, b) => Math.abs(a - b) < 0.01;

// Waits until a sound of this length (seconds) has been heard.
async function waitToHear(page, seconds, timeout = 5000) {
  await page.waitForFunction(
    (s) => window.testAudio.heard().some((h) => Math.abs(h.duration - s) < 0.01),
    seconds,
    { timeout, polling: 50 }
  );
}


describe('sound under the real rules', { concurrency: true }, () => {
  test('on a phone the first tap on play is heard, from the finger lift; the first soap drag sounds; the music loops whole and sound off silences it', { timeout: 120000 }, async () => {
    const { context, page, fingers } = await openStrict(phone);
    assert.deepEqual(await heard(page), [], 'nothing is heard before a touch');

    // A finger on play: touchstart does not count as the user's activation.
    // One look (a driver's round trip can be long under load): the lift must
    // come within the second the glue keeps an early click for.
    await fingers.start(1, 490, 375);
    await page.waitForTimeout(300);
    const held = await page.evaluate(() => ({ unlocked: window.glimmer.audio.state().unlocked, heard: window.testAudio.heard() }));
    assert.equal(held.unlocked, false, 'not unlocked by a touchstart');
    assert.deepEqual(held.heard, []);

    // It lifts: sound starts, and the click asked at the touch is heard.
    await fingers.end(1);
    await waitToHear(page, 0.2); // Button.mp3
    const sound = await glue(page);
    assert.equal(sound.unlocked, true);
    assert.equal(sound.context, 'running');
    const music = (await heard(page)).find((h) => h.loop);
    assert.ok(music, 'the music is heard');
    // The whole 96 s of BG.mp3 (48 bars) and nothing more (no decoder padding),
    // looping over every sample of the buffer: no gap at the seam.
    assert.equal(music.length, Math.round(96 * music.sampleRate));
    assert.equal(music.loopStart, 0);
    assert.ok(music.loopEnd === 0 || Math.abs(music.loopEnd - music.duration) < 1 / music.sampleRate, `loopEnd ${music.loopEnd}`);

    // The first soap drag of the spa sounds while the finger moves.
    await waitForScene(page, 'spa_view');
    await page.waitForTimeout(2000);
    await fingers.start(1, 149, 102);
    for (let x = 300; x <= 460; x += 16) {
      await fingers.move(1, x, 530);
      await page.waitForTimeout(20);
    }
    const soap = (await live(page)).find((h) => h.loop && near(h.duration, 2) && h.gain > 0);
    assert.ok(soap, 'the soap is heard on its first drag: ' + JSON.stringify(await live(page)));
    await fingers.end(1);
    await page.waitForTimeout(300);

    // Sound off on the toolbar mutes the music by volume; with a media
    // element's volume fixed at 1, the music's path must be silent all the same.
    await fingers.tap(84, 762); // unfolds the toolbar
    await page.waitForTimeout(800);
    await fingers.tap(84, 502); // sound off
    await page.waitForTimeout(500);
    assert.equal((await game(page)).globals.MUSIC, 0);
    const loud = (await live(page)).filter((h) => h.gain > 0);
    assert.deepEqual(loud, [], 'nothing is heard with sound off');
    await context.close();
  });

  test('on a tablet a refused start is tried again at the next tap, never reported started before it is, and what waited long is not heard late', { timeout: 90000 }, async () => {
    const { context, page, fingers } = await openStrict(tablet);
    // Both the touchend and the pointerup; WebKit's driver makes a touch a
    // mouse press, whose click alone counts.
    await page.evaluate((n) => (window.testAudio.refuseNext = n), engine === 'webkit' ? 1 : 2);
    await fingers.tap(490, 375); // play: its click is asked for, but the browser says no
    await page.waitForTimeout(600);
    let sound = await glue(page);
    assert.equal(sound.unlocked, false, 'refused, so not unlocked');
    assert.notEqual(sound.context, 'running');
    assert.deepEqual(await heard(page), []);

    await waitForScene(page, 'spa_view');
    await page.waitForTimeout(1000);
    await fingers.tap(384, 1000); // touches nothing of the game
    await page.waitForFunction(() => window.testAudio.heard().some((h) => h.loop), null, { timeout: 5000 });
    sound = await glue(page);
    assert.equal(sound.unlocked, true);
    assert.equal(sound.music.playing, true);
    await page.waitForTimeout(300);
    assert.deepEqual((await heard(page)).filter((h) => !h.loop), [], 'the click of two seconds ago is not heard now');
    await context.close();
  });

  test('with an output that takes 1.5 s to open, the click of the tap that unlocked sound is still heard', { timeout: 90000 }, async () => {
    const { context, page, fingers } = await openStrict(phone);
    await page.evaluate(() => (window.testAudio.openMs = 1500));
    await fingers.tap(490, 375);
    await waitToHear(page, 0.2, 8000); // Button.mp3
    await context.close();
  });

  test('a mouse press alone does not start sound; the click does', { timeout: 90000 }, async () => {
    const viewport = { width: 384, height: 512 };
    const context = await env.browser.newContext({ viewport });
    await context.addInitScript(realAudioRules);
    const page = await openTitle(context, env.server.address);
    await page.mouse.move(150, 80);
    await page.mouse.down();
    await page.waitForTimeout(400);
    assert.equal((await glue(page)).unlocked, false);
    await page.mouse.up();
    await page.waitForFunction(() => window.testAudio.heard().some((h) => h.loop), null, { timeout: 5000 });
    assert.equal((await glue(page)).unlocked, true);
    await context.close();
  });
});
