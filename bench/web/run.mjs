// The browser build's benchmark, in one headless Chromium: the sprite stress
// scene against PixiJS (interleaved rounds, the ratio's median and spread), the
// journey's heaviest frame per scene and its engine work against the native
// build's, the time to the first frame, the download and the memory. Prints a
// summary that checks every goal it names (MISSED where one is missed) and
// writes it to build/bench-web-summary.txt.
//   node bench/web/run.mjs [--rounds N] [--frames N]
import { spawnSync } from 'node:child_process';
import { readdirSync, readFileSync, statSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { gzipSync } from 'node:zlib';
import { serve } from '../../hosts/web/serve.mjs';
import { launchBrowser, nativeBin, repo, runInPage, webDir } from '../../tests/web/support.mjs';

const option = (name, fallback) => {
  const at = process.argv.indexOf(name);
  return at >= 0 ? Number(process.argv[at + 1]) : fallback;
};
const rounds = option('--rounds', 5), framesPerRound = option('--frames', 240);
const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];
const lines = [];
const say = (line) => {
  console.log(line);
  lines.push(line);
};
let missed = 0;
function goal(name, value, limit, unit, detail = '') {
  const ok = value <= limit;
  if (!ok) missed += 1;
  say(`${ok ? 'ok    ' : 'MISSED'} ${name}: ${value.toFixed(unit === 'x' ? 3 : 2)}${unit} (goal <= ${limit}${unit})${detail}`);
}

const benchBuild = join(repo, 'build/web-build');
const server = await serve(webDir, {
  mounts: {
    '/stress-build/': benchBuild,
    '/stress/': join(repo, 'bench/web'),
    '/node_modules/': join(repo, 'node_modules'),
    '/journey/': join(repo, 'bench'),
  },
});
const browser = await launchBrowser();

// --- the stress scene ----------------------------------------------------------
async function stressPage(file) {
  const page = await browser.newPage({ viewport: { width: 768, height: 1024 } });
  await page.goto(server.address + 'stress/' + file);
  await page.waitForFunction(() => window.stressReady === true, null, { timeout: 60000 });
  return page;
}
// Median frame time of one round, one frame an animation frame.
const round = (page, frames) =>
  page.evaluate(async (n) => {
    const times = [];
    for (let i = 0; i < n; ++i) {
      await new Promise((r) => requestAnimationFrame(r));
      times.push(window.stressFrame());
    }
    times.sort((a, b) => a - b);
    return times[Math.floor(n / 2)];
  }, frames);

const engine = await stressPage('stress.html');
const pixi = await stressPage('pixi.html');
await round(engine, 60);
await round(pixi, 60); // warm both
const ratios = [], engineMs = [], pixiMs = [];
for (let r = 0; r < rounds; ++r) {
  const e = await round(engine, framesPerRound);
  const p = await round(pixi, framesPerRound);
  engineMs.push(e);
  pixiMs.push(p);
  ratios.push(e / p);
}
const engineWork = await engine.evaluate(() => window.stressEngineMs());
say(`stress scene, 10,000 sprites, ${rounds} interleaved rounds of ${framesPerRound} frames:`);
say(`  engine ${median(engineMs).toFixed(2)} ms/frame (engine work ${engineWork.toFixed(2)} ms), PixiJS 8 ${median(pixiMs).toFixed(2)} ms/frame`);
goal('engine / PixiJS frame time', median(ratios), 1.0, 'x',
     `, spread ${Math.min(...ratios).toFixed(3)}-${Math.max(...ratios).toFixed(3)}`);
await engine.close();
await pixi.close();

// --- the journey ----------------------------------------------------------------
const page = await browser.newPage({ viewport: { width: 384, height: 512 } });
const memory = [];
const sampler = setInterval(async () => {
  try {
    memory.push(await page.evaluate(() => {
      const heap = performance.memory ? performance.memory.usedJSHeapSize : 0;
      const wasm = window.glimmer && window.glimmer.module ? window.glimmer.module.HEAPU8.buffer.byteLength : 0;
      return heap + wasm;
    }));
  } catch {
    /* between pages */
  }
}, 250);
const run = await runInPage(page, server.address, '/journey/journey.txt', 1, 300000);
const costs = await page.evaluate(() => window.glimmer.frameCosts);
clearInterval(sampler);
if (run.exitCode !== 0) throw new Error('the journey failed in the browser: ' + run.error);
// The same journey timed frame by frame needs ?stats=1.
await page.goto(`${server.address}index.html?script=${encodeURIComponent('/journey/journey.txt')}&seed=1&stats=1`);
await page.waitForFunction(() => window.glimmer && window.glimmer.done, null, { timeout: 300000, polling: 200 });
const timed = await page.evaluate(() => window.glimmer.frameCosts);
say('journey in the browser, each frame drawn through WebGL and finished:');
let frames = 0, engineTotal = 0;
for (const [scene, c] of Object.entries(timed || costs || {})) {
  if (!scene) continue;
  frames += c.frames;
  engineTotal += c.engineMs;
  goal(`  heaviest ${scene} frame`, c.maxFrameMs, 16.7, ' ms', ` (engine ${c.maxEngineMs.toFixed(2)} ms, ${c.frames} frames)`);
}
const nativeStats = spawnSync(nativeBin, ['--headless', '--script', join(repo, 'bench/journey.txt'), '--stats'], {
  encoding: 'utf8',
  env: { ...process.env, SDL_AUDIODRIVER: 'dummy', SDL_VIDEODRIVER: 'dummy' },
}).stderr;
const nativeMs = Number(/cpu ([0-9.]+) ms\/frame/.exec(nativeStats)?.[1] ?? NaN);
const webMs = engineTotal / Math.max(1, frames);
say(`  engine work ${webMs.toFixed(4)} ms/frame in the browser, ${nativeMs.toFixed(4)} ms/frame native (process CPU)`);
goal('  engine work, browser / native', webMs / nativeMs, 1.5, 'x');
goal('memory over the journey (JS heap + wasm heap)', Math.max(0, ...memory) / 1048576, 200, ' MB');

// --- start-up and download ------------------------------------------------------
const starts = [];
for (let i = 0; i < 3; ++i) {
  const fresh = await browser.newContext({ viewport: { width: 384, height: 512 } });
  const p = await fresh.newPage();
  await p.goto(server.address + 'index.html');
  await p.waitForFunction(() => window.glimmer && window.glimmer.firstFrameMs, null, { timeout: 30000 });
  starts.push(await p.evaluate(() => window.glimmer.firstFrameMs));
  await fresh.close();
}
goal('navigation to the loading screen\'s first frame (median of 3, cold cache)', median(starts), 1500, ' ms');
const gz = (f) => gzipSync(readFileSync(join(webDir, f)), { level: 9 }).length;
goal('glimmer.wasm + glimmer.js, gzip', (gz('glimmer.wasm') + gz('glimmer.js')) / 1048576, 1.5, ' MB');
const walk = (dir) => readdirSync(dir).reduce((sum, name) => {
  const path = join(dir, name);
  return sum + (statSync(path).isDirectory() ? walk(path) : statSync(path).size);
}, 0);
goal('whole download', walk(webDir) / 1048576, 15, ' MB');

await browser.close();
await server.close();
say(missed ? `${missed} goal(s) MISSED` : 'every goal met');
writeFileSync(join(repo, 'build/bench-web-summary.txt'), lines.join('\n') + '\n');
