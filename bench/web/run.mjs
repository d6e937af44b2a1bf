// The browser build's benchmark, in one headless Chromium of its own (and a
// server on a free port): the sprite stress scene against PixiJS's
// ParticleContainer and Sprites at 10,000 and 50,000 (interleaved rounds, each
// ratio's median and spread), the journey's heaviest frame per scene timed to
// finished pixels and its engine work against the native build's, the time to the first frame, the download and the memory. Prints a
// summary that checks every goal it names (MISSED where one is missed) and
// writes it to build/bench-web-summary.txt. The launch: the gaps between shown
// frames with the page's CPU slowed 4x, the launch frame to its pixels, and the
// first frame from the offline copy against one from the server.
// The server sends the cross-origin isolation headers, so that the page's
// timer is exact (5 us) rather than coarsened to 100 us.
//   node bench/web/run.mjs [--rounds N] [--frames N] [--only stress|journey|launch]
//                          [--launch-runs N] [--start-rounds N] [--tap-hold MS]
import { spawnSync } from 'node:child_process';
import { readdirSync, readFileSync, statSync, writeFileSync } from 'node:fs';
import { writeFile } from 'node:fs/promises';
import { dirname, join } from 'node:path';
import { loadavg } from 'node:os';
import { gzipSync } from 'node:zlib';
import { serve } from '../../hosts/web/serve.mjs';
import { launchBrowser, nativeBin, repo, runInPage, webDir } from '../../tests/web/support.mjs';

const option = (name, fallback) => {
  const at = process.argv.indexOf(name);
  return at >= 0 ? Number(process.argv[at + 1]) : fallback;
};
// --only stress|journey runs one part (default: all).
const only = process.argv.includes('--only') ? process.argv[process.argv.indexOf('--only') + 1] : 'all';
const want = (part) => only === 'all' || only === part;
const rounds = option('--rounds', 5), framesPerRound = option('--frames', 120);
const spread = (xs) => `${Math.min(...xs).toFixed(3)}-${Math.max(...xs).toFixed(3)}`;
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
    '/build-root/': join(repo, 'build'),
  },
});
// Cross-origin isolation: set before serve()'s own handler writes its headers.
server.server.prependListener('request', (req, res) => {
  res.setHeader('Cross-Origin-Opener-Policy', 'same-origin');
  res.setHeader('Cross-Origin-Embedder-Policy', 'require-corp');
});
const browser = await launchBrowser();
say(`load average at the start: ${loadavg().map((x) => x.toFixed(1)).join(' ')}`);
{
  const page = await browser.newPage();
  await page.goto(server.address + 'stress/stress.html?count=1');
  const isolated = await page.evaluate(() => self.crossOriginIsolated === true);
  await page.close();
  say(`${isolated ? 'ok    ' : 'MISSED'} the pages are cross-origin isolated (performance.now() exact)`);
  if (!isolated) missed += 1;
}

if (want('stress')) {
// --- the stress scene ----------------------------------------------------------
// Three pages at 10,000 and at 50,000 sprites: the engine, PixiJS's
// ParticleContainer (its own tool for many moving sprites; the peer the goals
// name) and plain PixiJS Sprites. Each round, each page in turn runs a timed
// pass (every animation frame: the frame's CPU work, then a one-pixel read for
// its finished pixels) and a free pass (no read: the frames the browser shows
// in a fixed time, and the interval between animation frames).
const pages = [
  ['engine', 'stress.html'],
  ['ParticleContainer', 'pixi.html?kind=particle'],
  ['Sprite', 'pixi.html?kind=sprite'],
];
async function stressPage(file, count) {
  const page = await browser.newPage({ viewport: { width: 768, height: 1024 }, deviceScaleFactor: 1 });
  await page.goto(server.address + 'stress/' + file + (file.includes('?') ? '&' : '?') + 'count=' + count);
  await page.waitForFunction(() => window.stressReady === true, null, { timeout: 120000 });
  return page;
}
const timedPass = (page, frames) =>
  page.evaluate(async (n) => {
    const cpu = [], pixels = [];
    for (let i = 0; i < n; ++i) {
      await new Promise((r) => requestAnimationFrame(r));
      const start = performance.now();
      cpu.push(window.stressFrame());
      window.stressPixels();
      pixels.push(performance.now() - start);
    }
    const mid = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];
    return { cpuMs: mid(cpu), pixelsMs: mid(pixels) };
  }, frames);
const freePass = (page, ms) =>
  page.evaluate(async (span) => {
    const stamps = [];
    const end = performance.now() + span;
    while (performance.now() < end) {
      stamps.push(await new Promise((r) => requestAnimationFrame(r)));
      window.stressFrame();
    }
    const gaps = stamps.slice(1).map((t, i) => t - stamps[i]).sort((a, b) => a - b);
    return { shown: stamps.length, intervalMs: gaps[Math.floor(gaps.length / 2)] };
  }, ms);
for (const count of [10000, 50000]) {
  const open = [];
  for (const [name, file] of pages) open.push([name, await stressPage(file, count)]);
  for (const [, page] of open) await timedPass(page, 30); // warm every page
  const results = Object.fromEntries(open.map(([name]) => [name, []]));
  for (let r = 0; r < rounds; ++r) {
    for (const [name, page] of open) {
      const timed = await timedPass(page, framesPerRound);
      const free = await freePass(page, 2000);
      results[name].push({ ...timed, ...free });
    }
  }
  const engineWork = await open[0][1].evaluate(() => window.stressEngineMs());
  // The engine page's parts, the median of a pass: where its CPU time goes.
  const parts = await open[0][1].evaluate(async () => {
    const all = [[], [], []];
    for (let i = 0; i < 60; ++i) {
      await new Promise((r) => requestAnimationFrame(r));
      window.stressFrame();
      for (let k = 0; k < 3; ++k) all[k].push(window.stressPartMs(k));
      window.stressPixels();
    }
    return all.map((xs) => [...xs].sort((a, b) => a - b)[xs.length >> 1]);
  });
  say(`stress scene, ${count.toLocaleString('en')} sprites, ${rounds} interleaved rounds (${framesPerRound} timed frames, 2 s free):`);
  for (const [name] of open) {
    const rs = results[name];
    say(`  ${name.padEnd(17)} CPU ${median(rs.map((x) => x.cpuMs)).toFixed(2)} ms/frame, to pixels ` +
        `${median(rs.map((x) => x.pixelsMs)).toFixed(2)} ms, ${median(rs.map((x) => x.shown))} frames shown in 2 s, ` +
        `animation frames ${median(rs.map((x) => x.intervalMs)).toFixed(2)} ms apart`);
  }
  say(`  (engine work of the last engine frame ${engineWork.toFixed(2)} ms; the engine's frame by parts: update ` +
      `${parts[0].toFixed(3)} ms, draw list ${parts[1].toFixed(3)} ms, submission through WebGL ${parts[2].toFixed(3)} ms)`);
  const ratio = (peer, key) => results.engine.map((x, i) => x[key] / results[peer][i][key]);
  for (const peer of ['ParticleContainer', 'Sprite']) {
    const cpu = ratio(peer, 'cpuMs'), pixels = ratio(peer, 'pixelsMs'), shown = ratio(peer, 'shown');
    if (peer === 'ParticleContainer') {
      goal(`  ${count}: CPU per frame, engine / ${peer}`, median(cpu), 0.8, 'x', `, spread ${spread(cpu)}`);
      goal(`  ${count}: time to pixels, engine / ${peer}`, median(pixels), 1.0, 'x', `, spread ${spread(pixels)}`);
      // Frames shown equal: the engine shows at least as many (one frame of slack in 2 s).
      const fewer = results[peer].map((x, i) => x.shown - results.engine[i].shown);
      goal(`  ${count}: frames shown, ${peer} minus engine`, median(fewer), 1, ' frames',
           ` (ratio ${median(shown).toFixed(3)}, spread ${spread(shown)})`);
    } else {
      say(`         ${count}: engine / ${peer}: CPU ${median(cpu).toFixed(3)}x (${spread(cpu)}), to pixels ` +
          `${median(pixels).toFixed(3)}x (${spread(pixels)}), frames shown ${median(shown).toFixed(3)}x`);
    }
  }
  for (const [, page] of open) await page.close();
}

}

if (want('journey')) {
// --- the journey ----------------------------------------------------------------
const page = await browser.newPage({ viewport: { width: 384, height: 512 }, deviceScaleFactor: 1 });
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
clearInterval(sampler);
if (run.exitCode !== 0) throw new Error('the journey failed in the browser: ' + run.error);
// The same journey timed frame by frame needs ?stats=1.
await page.goto(`${server.address}index.html?script=${encodeURIComponent('/journey/journey.txt')}&seed=1&stats=1`);
await page.waitForFunction(() => window.glimmer && window.glimmer.done, null, { timeout: 300000, polling: 200 });
const frameLog = await page.evaluate(() => window.glimmer.frameLog || []);
// By scene: each frame's CPU time (engine and submission) and its time to pixels.
const timed = {};
frameLog.forEach(([scene, engineMs, submitMs, waitMs], i) => {
  const c = (timed[scene] = timed[scene] || { frames: 0, engineMs: 0, maxEngineMs: 0, maxCpuMs: 0, maxFrameMs: 0, over: 0, all: [] });
  const cpu = engineMs + submitMs, pixels = cpu + waitMs;
  c.frames += 1;
  c.engineMs += engineMs;
  c.maxEngineMs = Math.max(c.maxEngineMs, engineMs);
  c.maxCpuMs = Math.max(c.maxCpuMs, cpu);
  c.maxFrameMs = Math.max(c.maxFrameMs, pixels);
  if (pixels > 16.7) c.over += 1;
  c.all.push({ frame: i + 1, cpuMs: cpu, pixelsMs: pixels });
});
for (const c of Object.values(timed)) c.heaviest = c.all.sort((a, b) => b.pixelsMs - a.pixelsMs).slice(0, 3);
say('journey in the browser at a pixel ratio of 1, each frame timed to its finished pixels (a one-pixel read):');
let frames = 0, engineTotal = 0;
for (const [scene, c] of Object.entries(timed)) {
  if (!scene) continue;
  frames += c.frames;
  engineTotal += c.engineMs;
  const top = c.heaviest.map((h) => `#${h.frame} ${h.pixelsMs.toFixed(1)} ms (CPU ${h.cpuMs.toFixed(1)})`).join(', ');
  goal(`  heaviest ${scene} frame to pixels`, c.maxFrameMs, 16.7, ' ms',
       ` (CPU at most ${c.maxCpuMs.toFixed(2)} ms, engine ${c.maxEngineMs.toFixed(2)} ms, ${c.over} of ${c.frames} frames over; ${top})`);
}
// The native figure measured as the page's: the engine's frame loop alone,
// frame by frame over the same journey (the draw list and its drawing apart).
const nativeRun = spawnSync(join(dirname(nativeBin), 'bench/glimmer_bench'),
  ['--benchmark_filter=^BM_JourneyEngineWork', '--benchmark_format=json'], {
    encoding: 'utf8',
    env: { ...process.env, SDL_AUDIODRIVER: 'dummy', SDL_VIDEODRIVER: 'dummy' },
  });
let nativeMs = NaN;
try {
  nativeMs = JSON.parse(nativeRun.stdout).benchmarks[0].engine_ms_per_frame;
} catch {
  say(`  (the native engine figure could not be read: ${nativeRun.stderr || nativeRun.error})`);
}
const webMs = engineTotal / Math.max(1, frames);
say(`  engine work (the frame loop, without the draw list) ${webMs.toFixed(4)} ms/frame in the browser, ` +
    `${nativeMs.toFixed(4)} ms/frame native, over the same journey`);
goal('  engine work, browser / native', webMs / nativeMs, 1.5, 'x');
const peakMiB = Math.max(0, ...memory) / 1048576;
goal('memory over the journey (JS heap + module memory)', peakMiB, 200, ' MiB');
writeFileSync(join(repo, 'build/bench-web-memory.json'), JSON.stringify({ peakMiB }) + '\n');

// --- download -------------------------------------------------------------------
const gz = (f) => gzipSync(readFileSync(join(webDir, f)), { level: 9 }).length;
goal('glimmer.wasm + glimmer.js, gzip', (gz('glimmer.wasm') + gz('glimmer.js')) / 1048576, 1.5, ' MB');
const walk = (dir) => readdirSync(dir).reduce((sum, name) => {
  const path = join(dir, name);
  return sum + (statSync(path).isDirectory() ? walk(path) : statSync(path).size);
}, 0);
goal('whole download', walk(webDir) / 1048576, 15, ' MB');

}

if (want('launch')) {
// --- the launch on a tablet's CPU ------------------------------------------------
// The page's CPU slowed 4x: every animation frame's time from navigation
// through the loading screen, the title, the spa, the loading screen and the
// makeup table to the dress-up room (the forward buttons tapped), the page's
// loader included; a gap between two frames is a stall the player sees.
// A finger's tap: pressed, held as briefly as a child's (70 ms unless
// --tap-hold says otherwise), lifted. The press and the lift fall in
// different frames, as on a tablet.
const tapHold = option('--tap-hold', 70);
const tap = (page, x, y) => page.mouse.click(x, 1024 - y, { delay: tapHold }); // design units, origin lower left
const slowRuns = [];
for (let i = 0; i < option('--launch-runs', 2); ++i) {
  const context = await browser.newContext({ viewport: { width: 768, height: 1024 }, deviceScaleFactor: 1 });
  await context.addInitScript(() => {
    const stamps = (window.frameStamps = []);
    const next = (t) => {
      stamps.push(t);
      requestAnimationFrame(next);
    };
    requestAnimationFrame(next);
  });
  const page = await context.newPage();
  const cdp = await context.newCDPSession(page);
  await cdp.send('Emulation.setCPUThrottlingRate', { rate: 4 });
  await page.goto(server.address + 'index.html');
  await page.waitForTimeout(14500); // the loading screen, then the title's drop-ins
  await tap(page, 490, 375); // play
  await page.waitForTimeout(2500);
  await tap(page, 715, 800); // forward: to the makeup table
  await page.waitForTimeout(15000);
  await tap(page, 730, 860); // forward: to the dress-up room
  await page.waitForTimeout(15000);
  const { stamps, scene } = await page.evaluate(() => ({
    stamps: window.frameStamps,
    scene: window.glimmer && window.glimmer.dump ? JSON.parse(window.glimmer.dump()).scene : '',
  }));
  const gaps = stamps.slice(1).map((t, k) => t - stamps[k]);
  const longest = gaps.map((g, k) => [g, stamps[k]]).sort((a, b) => b[0] - a[0]).slice(0, 6);
  slowRuns.push({ scene, over50: gaps.filter((g) => g > 50).length, over34: gaps.filter((g) => g > 34).length,
                  worst: Math.max(...gaps), frames: stamps.length,
                  longest: longest.map(([g, t]) => `${g.toFixed(0)} ms at ${(t / 1000).toFixed(2)} s`).join(', ') });
  await context.close();
}
say(`launch with the page's CPU slowed 4x, navigation to the dress-up room, ${slowRuns.length} runs (taps held ${tapHold} ms):`);
for (const r of slowRuns) {
  say(`  reached ${r.scene || 'nothing'}; ${r.frames} frames, longest gap ${r.worst.toFixed(1)} ms, ` +
      `${r.over50} gaps over 50 ms, ${r.over34} over 34 ms (longest: ${r.longest})`);
}
const reached = slowRuns.every((r) => r.scene === 'dressup_view');
say(`${reached ? 'ok    ' : 'MISSED'}   every run reached the dress-up room`);
if (!reached) missed += 1;
goal('  gaps over 50 ms (the worst run)', Math.max(...slowRuns.map((r) => r.over50)), 0, '');
goal('  gaps over 34 ms (the worst run)', Math.max(...slowRuns.map((r) => r.over34)), 3, '');

// --- the warm start ------------------------------------------------------------------
// Cold (a fresh profile, from the server) and warm (the same profile again,
// from the offline copy) in turns; each pair's ratio, their median and spread.
const cold = [], warm = [];
for (let i = 0; i < option('--start-rounds', 5); ++i) {
  const fresh = await browser.newContext({ viewport: { width: 384, height: 512 } });
  const p = await fresh.newPage();
  await p.goto(server.address + 'index.html');
  await p.waitForFunction(() => window.glimmer && window.glimmer.firstFrameMs, null, { timeout: 30000 });
  cold.push(await p.evaluate(() => window.glimmer.firstFrameMs));
  // The offline copy is complete once the worker is active.
  await p.evaluate(() => navigator.serviceWorker.ready);
  await p.goto(server.address + 'index.html');
  await p.waitForFunction(() => window.glimmer && window.glimmer.firstFrameMs, null, { timeout: 30000 });
  const fromCopy = await p.evaluate(() => !!navigator.serviceWorker.controller);
  warm.push(fromCopy ? await p.evaluate(() => window.glimmer.firstFrameMs) : NaN);
  await fresh.close();
}
goal('navigation to the loading screen\'s first frame (median, cold cache)', median(cold), 1500, ' ms');
const warmOverCold = warm.map((w, i) => w / cold[i]);
goal('first frame from the offline copy / from the server (same profile, turns)', median(warmOverCold), 0.8, 'x',
     `, warm ${median(warm).toFixed(0)} ms, cold ${median(cold).toFixed(0)} ms, spread ${spread(warmOverCold)}`);

// The launch frame at full speed, timed to its finished pixels (the scripted
// run's first frame: the game's launch and first scene, drawn and read back).
await writeFile(join(repo, 'build/bench-launch.txt'), 'wait 0.1\n');
const launchFrames = [], launchParts = [];
for (let i = 0; i < 5; ++i) {
  const context = await browser.newContext({ viewport: { width: 768, height: 1024 }, deviceScaleFactor: 1 });
  const page = await context.newPage();
  await page.goto(`${server.address}index.html?script=${encodeURIComponent('/build-root/bench-launch.txt')}&seed=1&stats=1`);
  await page.waitForFunction(() => window.glimmer && window.glimmer.done, null, { timeout: 60000 });
  const [first] = await page.evaluate(() => window.glimmer.frameLog || []);
  launchFrames.push(first ? first[1] + first[2] + first[3] : NaN);
  launchParts.push(first ? first.slice(1) : [NaN, NaN, NaN]);
  await context.close();
}
say(`launch frame, each run's engine / submission / wait for pixels: ${launchParts.map((p) => p.map((x) => x.toFixed(1)).join(' / ')).join(', ')} ms`);
goal('launch frame to pixels, the slowest of 5 runs at full speed', Math.max(...launchFrames), 16.7, ' ms',
     ` (${launchFrames.map((x) => x.toFixed(1)).join(', ')})`);
}

await browser.close();
await server.close();
say(`load average at the end: ${loadavg().map((x) => x.toFixed(1)).join(' ')}`);
say(missed ? `${missed} goal(s) MISSED` : 'every goal met');
writeFileSync(join(repo, 'build/bench-web-summary.txt'), lines.join('\n') + '\n');
