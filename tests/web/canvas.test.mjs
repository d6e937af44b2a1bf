// The canvas's drawing buffer within its budget: the device's pixel ratio up
// to two pixels a CSS pixel on each axis, at phone and landscape sizes.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { onlyIn, useServerAndBrowser } from './support.mjs';

const env = useServerAndBrowser();

const cases = [
  { viewport: { width: 390, height: 844 }, ratio: 1, expected: 1 },
  { viewport: { width: 390, height: 844 }, ratio: 2, expected: 2 },
  { viewport: { width: 390, height: 844 }, ratio: 3, expected: 2 },
  { viewport: { width: 844, height: 390 }, ratio: 3, expected: 2 },
];

test('the drawing buffer is the CSS size times the pixel ratio, at most two', onlyIn(['chromium', 'firefox'], 'its driver cannot set the pixel ratio'), async () => {
  for (const { viewport, ratio, expected } of cases) {
    const context = await env.browser.newContext({ viewport, deviceScaleFactor: ratio, isMobile: true, hasTouch: true });
    const page = await context.newPage();
    await page.goto(env.server.address + 'index.html');
    await page.waitForFunction(() => window.glimmer && window.glimmer.started, null, { timeout: 30000 });
    // A frame or two after the start, so the loop has fitted the buffer.
    await page.evaluate(() => new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r))));
    const size = await page.evaluate(() => {
      const c = document.getElementById('canvas');
      return { width: c.width, height: c.height, cssWidth: c.clientWidth, cssHeight: c.clientHeight };
    });
    const what = `${viewport.width}x${viewport.height} at ${ratio}`;
    assert.equal(size.width, Math.round(size.cssWidth * expected), what);
    assert.equal(size.height, Math.round(size.cssHeight * expected), what);
    await context.close();
  }
});
