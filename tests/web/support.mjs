// What the browser tests share: the build served on 127.0.0.1, the browser
// (Debian's Chromium driven by playwright-core, WebGL on SwiftShader; or, with
// GLIMMER_BROWSER=firefox or webkit, Firefox ESR or WebKitGTK through
// engines.mjs), scripted runs in the page and in the native headless runner,
// and a comparison of their dumps.
import { execFileSync, spawnSync } from 'node:child_process';
import { createServer, get } from 'node:http';
import { existsSync, mkdtempSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { after, before } from 'node:test';
import { chromium } from 'playwright-core';
import { serve } from '../../hosts/web/serve.mjs';
import { launchOtherEngine } from './engines.mjs';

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

// The engine the tests run in: chromium (the default), firefox or webkit.
export const engine = process.env.GLIMMER_BROWSER || 'chromium';

// A test's options that skip it in the engines that cannot run it, with why:
// { ...onlyIn(['chromium'], 'needs CDP'), timeout }.
// Hides or shows the page as the system does (visibilityState, hidden and the
// visibilitychange event).
export function setPageHidden(page, hidden) {
  return page.evaluate((h) => {
    Object.defineProperty(document, 'visibilityState', { value: h ? 'hidden' : 'visible', configurable: true });
    Object.defineProperty(document, 'hidden', { value: h, configurable: true });
    document.dispatchEvent(new Event('visibilitychange'));
  }, hidden);
}

export function onlyIn(engines, why) {
  return engines.includes(engine) ? {} : { skip: `not in ${engine}: ${why}` };
}

// The browser of `engine` (GLIMMER_BROWSER unless given). Chromium's is
// Playwright's own Browser; the others offer the part of its API the tests use.
export async function launchBrowser({ webgl = true, engine: name = engine } = {}) {
  if (name !== 'chromium') return launchOtherEngine(name, { webgl });
  const args = ['--disable-background-networking', '--disable-component-update', '--disable-sync', '--no-first-run',
                '--disable-quic', '--autoplay-policy=user-gesture-required'];
  args.push(...(webgl ? ['--use-angle=swiftshader', '--enable-unsafe-swiftshader'] : ['--disable-webgl', '--disable-3d-apis']));
  const browser = await chromium.launch({ executablePath: chromiumPath(), headless: true, args });
  browser.engine = 'chromium';
  return browser;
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

// The rules real browsers apply to sound, which Chromium under automation does
// not: an AudioContext runs and a media element plays only once resumed (or
// played) inside an event that counts as the user's activation (touchend, a
// touch's pointerup, click, keydown), and a media element's volume cannot be set
// (as on iOS). Added to a context with addInitScript. It also watches what is
// heard: `window.testAudio.heard()` lists every buffer source that was playing
// while its context ran, with the gain of its path to the speakers;
// `testAudio.refuseNext = n` refuses the next n activations (a browser that
// says no); `testAudio.openMs = ms` makes an allowed resume take that long (a
// sound server slow to open the output).
export function realAudioRules() {
  let activation = 0;
  const activating = (e) => e.isTrusted && !(e.type === "pointerup" && e.pointerType === "mouse");
  for (const type of ['touchend', 'pointerup', 'click', 'keydown']) {
    window.addEventListener(
      type,
      (e) => {
        if (!activating(e)) return;
        activation += 1;
        setTimeout(() => (activation -= 1), 0); // the activation lasts for the event's task
      },
      { capture: true }
    );
  }
  const state = { refuseNext: 0, openMs: 0, sources: [], edges: new Map(), allowed: new WeakSet(), resumes: [] };
  const notAllowed = () => Promise.reject(new DOMException('sound needs a user gesture', 'NotAllowedError'));
  const inActivation = () => {
    if (!activation) return false;
    if (state.refuseNext > 0) {
      state.refuseNext -= 1;
      return false;
    }
    return true;
  };

  const Real = window.AudioContext;
  const realSuspend = Real.prototype.suspend;
  const realResume = Real.prototype.resume;
  const markHeard = (context) => {
    if (context.state !== 'running' || !state.allowed.has(context)) return;
    for (const s of state.sources) {
      if (s.context === context && s.live && !s.heardAt) {
        s.heardAt = performance.now();
        s.gainWhenHeard = pathGain(s.node);
      }
    }
  };
  class StrictContext extends Real {
    constructor(...args) {
      super(...args);
      if (activation) state.allowed.add(this);
      else realSuspend.call(this);
      this.addEventListener('statechange', () => {
        if (this.state === 'running' && !state.allowed.has(this)) realSuspend.call(this);
        markHeard(this);
      });
    }
    resume() {
      state.resumes.push({ t: performance.now(), inActivation: !!activation });
      if (!state.allowed.has(this)) {
        if (!inActivation()) return notAllowed();
        state.allowed.add(this);
      }
      if (state.openMs > 0) return new Promise((resolve) => setTimeout(resolve, state.openMs)).then(() => realResume.call(this));
      return realResume.call(this);
    }
  }
  window.AudioContext = StrictContext;
  delete window.webkitAudioContext;

  const realConnect = AudioNode.prototype.connect;
  AudioNode.prototype.connect = function (target, ...rest) {
    if (!state.edges.has(this)) state.edges.set(this, new Set());
    state.edges.get(this).add(target);
    return realConnect.call(this, target, ...rest);
  };
  // The loudest path's gain from a node to its context's speakers.
  function pathGain(node, seen = new Set()) {
    if (node === node.context.destination) return 1;
    if (seen.has(node)) return 0;
    seen.add(node);
    const own = node instanceof GainNode ? node.gain.value : 1;
    let best = 0;
    for (const next of state.edges.get(node) || []) {
      if (next instanceof AudioNode) best = Math.max(best, pathGain(next, seen));
    }
    return own * best;
  }
  const hasSound = (buffer) => {
    const data = buffer.getChannelData(0);
    for (let i = 0; i < data.length; i += 7) if (Math.abs(data[i]) > 1e-3) return true;
    return false;
  };
  const realStart = AudioBufferSourceNode.prototype.start;
  const realStop = AudioBufferSourceNode.prototype.stop;
  AudioBufferSourceNode.prototype.start = function (...args) {
    const s = { node: this, context: this.context, live: true, heardAt: 0, gainWhenHeard: 0 };
    state.sources.push(s);
    this.addEventListener('ended', () => (s.live = false));
    const result = realStart.apply(this, args);
    markHeard(this.context);
    return result;
  };
  AudioBufferSourceNode.prototype.stop = function (...args) {
    for (const s of state.sources) if (s.node === this) s.live = false;
    return realStop.apply(this, args);
  };

  const media = HTMLMediaElement.prototype;
  const realPlay = media.play;
  media.play = function () {
    return inActivation() ? realPlay.call(this) : notAllowed();
  };
  Object.defineProperty(media, 'volume', { configurable: true, get: () => 1, set: () => {} });

  const describe = (s) => {
    const buffer = s.node.buffer;
    return {
      duration: buffer ? buffer.duration : 0,
      length: buffer ? buffer.length : 0,
      sampleRate: buffer ? buffer.sampleRate : 0,
      sound: buffer ? hasSound(buffer) : false,
      loop: s.node.loop,
      loopStart: s.node.loopStart,
      loopEnd: s.node.loopEnd,
      live: s.live,
      gain: pathGain(s.node),
      gainWhenHeard: s.gainWhenHeard,
      heard: !!s.heardAt && s.gainWhenHeard > 0,
    };
  };
  window.testAudio = Object.assign(state, {
    // Sources with sound in them that played, loud, on a running context.
    heard: () => state.sources.map(describe).filter((s) => s.heard && s.sound),
    // Sources still playing with sound in them, and how loud their path is now.
    live: () => state.sources.filter((s) => s.live).map(describe).filter((s) => s.sound),
  });
}

// The loading screen through to the title, its pictures landed.
export async function openTitle(context, address) {
  const page = await context.newPage();
  await page.goto(address + 'index.html');
  await page.waitForFunction(() => window.glimmer && window.glimmer.started, null, { timeout: 30000 });
  await page.waitForFunction(() => JSON.parse(window.glimmer.dump()).scene === 'HelloWorldScene', null, {
    timeout: 30000,
    polling: 100,
  });
  await page.waitForTimeout(2500); // the title's pictures drop in
  return page;
}

// Until the running scene is `scene` with no fade under way, then settleMs more.
export async function waitForScene(page, scene, settleMs = 0, timeout = 40000) {
  await page.waitForFunction(
    (name) => {
      const s = JSON.parse(window.glimmer.dump());
      return s.scene === name && !s.transition;
    },
    scene,
    { timeout, polling: 100 }
  );
  if (settleMs) await page.waitForTimeout(settleMs);
}

// Fingers through the browser's own touch protocol, in design coordinates.
export class Fingers {
  constructor(page, viewport) {
    this.page = page;
    // The page's own size where the engine cannot give the one asked for.
    this.viewport = page.viewportSize?.() || viewport;
    this.down = new Map();
  }
  async init() {
    // Firefox and WebKit: the engine's own touch input (engines.mjs).
    if (!this.page.touch) this.cdp = await this.page.context().newCDPSession(this.page);
    return this;
  }
  point(id, x, y) {
    const p = designToPage(this.viewport, x, y);
    return { x: p.x, y: p.y, id };
  }
  async send(type) {
    await this.cdp.send('Input.dispatchTouchEvent', { type, touchPoints: [...this.down.values()] });
  }
  async start(id, x, y) {
    return this.startAt(id, this.point(id, x, y));
  }
  // A finger put down at a point of the page (CSS pixels).
  async startAt(id, { x, y }) {
    this.down.set(id, { x, y, id });
    if (this.page.touch) return this.page.touch('start', id, x, y);
    await this.send('touchStart');
  }
  async move(id, x, y) {
    this.down.set(id, this.point(id, x, y));
    if (this.page.touch) return this.page.touch('move', id, this.down.get(id).x, this.down.get(id).y);
    await this.send('touchMove');
  }
  async end(id) {
    const at = this.down.get(id);
    this.down.delete(id);
    if (this.page.touch) return this.page.touch('end', id, at.x, at.y);
    await this.send('touchEnd');
  }
  async cancel() {
    if (this.page.touch) throw new Error(`no touchcancel through ${engine}'s driver`);
    this.down.clear();
    await this.cdp.send('Input.dispatchTouchEvent', { type: 'touchCancel', touchPoints: [] });
  }
  async tap(x, y, holdMs = 50) {
    await this.start(1, x, y);
    await this.page.waitForTimeout(holdMs);
    await this.end(1);
  }
}

// A server in front of another that answers some paths its own way: a host
// with a file missing, damaged or replaced by the site's page.
// overrides: { '/path': (req, res) => ... }; `requests` counts what it was asked.
export function serveWith(base, overrides) {
  const counted = { requests: [] };
  const server = createServer((req, res) => {
    const path = new URL(req.url, 'http://localhost').pathname;
    counted.requests.push(path);
    if (overrides[path]) return overrides[path](req, res);
    get(new URL(req.url, base), (upstream) => {
      res.writeHead(upstream.statusCode, upstream.headers);
      upstream.pipe(res);
    }).on('error', () => res.destroy());
  });
  return new Promise((resolve) =>
    server.listen(0, '127.0.0.1', () =>
      resolve(Object.assign(counted, {
        address: `http://127.0.0.1:${server.address().port}/`,
        close: () => new Promise((done) => {
          server.closeAllConnections();
          server.close(done);
        }),
      }))
    )
  );
}
