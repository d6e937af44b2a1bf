// What the browser tests share: the build served on 127.0.0.1, Debian's Chromium
// driven by playwright-core (WebGL on SwiftShader), scripted runs in the page and
// in the native headless runner, and a comparison of their dumps.
import { execFileSync, spawnSync } from 'node:child_process';
import { existsSync, mkdtempSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { after, before } from 'node:test';
import { chromium } from 'playwright-core';
import { serve } from '../../hosts/web/serve.mjs';

export const repo = resolve(dirname(fileURLToPath(import.meta.url)), '../..');
export const webDir = process.env.GLIMMER_WEB_DIR || join(repo, 'build/web');
export const nativeBin = process.env.GLIMMER_BIN || join(repo, 'build/glimmer');

// Chromium from PATH (or $CHROMIUM): the tests never download a browser.
export function chromiumPath() {
  if (process.env.CHROMIUM) return process.env.CHROMIUM;
  for (const name of ['chromium', 'chromium-browser']) {
    const found = spawnSync('sh', ['-c', `command -v ${name}`], { encoding: 'utf8' }).stdout.trim();
    if (found) return found;
  }
  throw new Error('no chromium on PATH (apt-get install chromium, or set CHROMIUM)');
}

export async function launchBrowser({ webgl = true } = {}) {
  const args = ['--disable-background-networking', '--disable-component-update', '--disable-sync', '--no-first-run',
                '--disable-quic', '--autoplay-policy=user-gesture-required'];
  args.push(...(webgl ? ['--use-angle=swiftshader', '--enable-unsafe-swiftshader'] : ['--disable-webgl', '--disable-3d-apis']));
  return chromium.launch({ executablePath: chromiumPath(), headless: true, args });
}

// A folder of the test's own beside the build: scripts, copies of the build.
export function scratch(prefix = 'glimmer-web-') {
  return mkdtempSync(join(tmpdir(), prefix));
}

export async function serveBuild(dir = webDir, mounts = {}) {
  if (!existsSync(join(dir, 'index.html'))) throw new Error(`no browser build in ${dir} (run scripts/web)`);
  return serve(dir, { mounts });
}

// Runs a script file in the page (?script=&seed=) until it ends.
export async function runInPage(page, address, scriptUrl, seed = 1, timeout = 120000) {
  await page.goto(`${address}index.html?script=${encodeURIComponent(scriptUrl)}&seed=${seed}`);
  await page.waitForFunction(() => window.glimmer && window.glimmer.done, null, { timeout, polling: 100 });
  return page.evaluate(() => ({ dumps: window.glimmer.dumps, error: window.glimmer.error, exitCode: window.glimmer.exitCode }));
}

// The same script through the native headless runner: its `dump -` lines.
export function runNative(scriptFile, seed = 1, extra = []) {
  const out = execFileSync(nativeBin, ['--headless', '--script', scriptFile, '--seed', String(seed), ...extra], {
    encoding: 'utf8',
    maxBuffer: 1 << 30,
    env: { ...process.env, SDL_AUDIODRIVER: 'dummy', SDL_VIDEODRIVER: 'dummy' },
  });
  return out.split('\n').filter(Boolean);
}

// Where two dumps differ: numbers within `tolerance`, everything else equal.
export function differences(a, b, tolerance = 1e-3, path = '$', out = []) {
  if (out.length > 20) return out;
  if (typeof a === 'number' && typeof b === 'number') {
    if (Math.abs(a - b) > tolerance) out.push(`${path}: ${a} vs ${b}`);
  } else if (Array.isArray(a) && Array.isArray(b)) {
    if (a.length !== b.length) out.push(`${path}: ${a.length} items vs ${b.length}`);
    for (let i = 0; i < Math.min(a.length, b.length); ++i) differences(a[i], b[i], tolerance, `${path}[${i}]`, out);
  } else if (a && b && typeof a === 'object' && typeof b === 'object') {
    const keys = new Set([...Object.keys(a), ...Object.keys(b)]);
    for (const k of keys) {
      if (!(k in a) || !(k in b)) out.push(`${path}.${k}: only in ${k in a ? 'the first' : 'the second'}`);
      else differences(a[k], b[k], tolerance, `${path}.${k}`, out);
    }
  } else if (a !== b) {
    out.push(`${path}: ${JSON.stringify(a)} vs ${JSON.stringify(b)}`);
  }
  return out;
}

export function writeScript(dir, name, lines) {
  const file = join(dir, name);
  writeFileSync(file, lines.join('\n') + '\n');
  return file;
}

// Root-mean-square difference of two PNGs, 0..1 (ImageMagick's compare).
export function pictureDifference(a, b) {
  const run = spawnSync('compare', ['-metric', 'RMSE', a, b, 'null:'], { encoding: 'utf8' });
  const match = /\(([0-9.e-]+)\)/.exec(run.stderr);
  if (!match) throw new Error('compare failed: ' + run.stderr);
  return Number(match[1]);
}

// The design point (origin lower left, 768 x 1024) in page CSS pixels, for a
// canvas that fills the viewport with the game letterboxed in it.
export function designToPage(viewport, x, y) {
  const scale = Math.min(viewport.width / 768, viewport.height / 1024);
  const left = (viewport.width - 768 * scale) / 2, top = (viewport.height - 1024 * scale) / 2;
  return { x: left + x * scale, y: top + (1024 - y) * scale };
}

// The build's server and a browser for one test file, started before its tests
// and closed after them; read them from the object once the tests run.
export function useServerAndBrowser(mounts = {}) {
  const env = {};
  before(async () => {
    env.server = await serveBuild(undefined, mounts);
    env.browser = await launchBrowser();
  });
  after(async () => {
    await env.browser?.close();
    await env.server?.close();
  });
  return env;
}
