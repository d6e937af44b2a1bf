// Sound and the page's life: the first click unlocks audio and that touch still
// reaches the game; the music and the effects are heard; sound off and on
// works; hiding the page stops the clock and the music, showing it resumes.
import assert from 'node:assert/strict';
import { describe, test } from 'node:test';
import { designToPage, openTitle as openPage, realAudioRules, setPageHidden, useServerAndBrowser } from './support.mjs';

const viewport = { width: 384, height: 512 };
const env = useServerAndBrowser();

async function openTitle() {
  const context = await env.browser.newContext({ viewport });
  await context.addInitScript(realAudioRules);
  return { context, page: await openPage(context, env.server.address) };
}

const audio = (page) => page.evaluate(() => window.glimmer.audio.state());
const game = async (page) => JSON.parse(await page.evaluate(() => window.glimmer.dump()));
const click = (page, x, y) => {
  const p = designToPage(page.viewportSize(), x, y);
  return page.mouse.click(p.x, p.y, { delay: 30 });
};

describe('sound and life cycle', { concurrency: true }, () => {
  test('the first touch unlocks sound and still counts; effects and music reach Web Audio', { timeout: 90000 }, async () => {
    const { context, page } = await openTitle();
    let sound = await audio(page);
    assert.equal(sound.unlocked, false);
    assert.equal(sound.music.path, '/assets/BG.mp3');
    assert.equal(sound.music.playing, false, 'no sound before a gesture');

    // The first touch is on the sound button: it unlocks sound and switches it off.
    await click(page, 490, 66);
    await page.waitForTimeout(800);
    await page.waitForFunction(() => window.glimmer.audio.state().unlocked, null, { timeout: 5000 }); // the output may open slowly
    sound = await audio(page);
    assert.equal(sound.unlocked, true);
    assert.equal(sound.context, 'running');
    assert.equal((await game(page)).globals.MUSIC, 0, 'the unlocking touch reached the game');
    assert.equal(sound.music, null, 'sound off stops the music on the title');

    await click(page, 490, 66);
    await page.waitForTimeout(800);
    sound = await audio(page);
    assert.equal((await game(page)).globals.MUSIC, 1);
    assert.equal(sound.music.playing, true, 'sound on plays the music again');
    assert.equal(sound.music.loop, true);

    // Into the spa: the play button's click is heard.
    await click(page, 490, 375);
    await page.waitForFunction(() => window.testAudio.heard().some((h) => !h.loop && Math.abs(h.duration - 0.2) < 0.01), null, {
      timeout: 5000,
    });
    await context.close();
  });

  test('hiding the page stops the clock and the music; showing it resumes both', { timeout: 90000 }, async () => {
    const { context, page } = await openTitle();
    await click(page, 300, 900); // unlocks sound, touches nothing
    // The sound server may take a while to open the output (Firefox's does).
    await page.waitForFunction(() => window.glimmer.audio.state().music?.playing, null, { timeout: 5000 });

    const setHidden = (hidden) => setPageHidden(page, hidden);

    await setHidden(true);
    const hiddenAt = await game(page);
    await page.waitForTimeout(1000);
    const later = await game(page);
    assert.equal(later.frame, hiddenAt.frame, 'no frames while hidden');
    assert.equal(later.background, true);
    assert.equal((await audio(page)).music.playing, false, 'the music stops while hidden');
    assert.notEqual((await audio(page)).context, 'running');

    await setHidden(false);
    await page.waitForTimeout(1000);
    const shown = await game(page);
    assert.ok(shown.frame > later.frame + 20, 'frames again once shown');
    assert.equal(shown.background, false);
    assert.ok(shown.time - later.time < 1.5, 'the hidden second was not played at once');
    await page.waitForFunction(() => window.glimmer.audio.state().music?.playing, null, { timeout: 5000 });

    // pagehide (the page left for another app) is the same.
    await page.evaluate(() => window.dispatchEvent(new Event('pagehide')));
    assert.equal((await game(page)).background, true);
    await page.evaluate(() => window.dispatchEvent(new Event('pageshow')));
    assert.equal((await game(page)).background, false);
    await context.close();
  });
});
