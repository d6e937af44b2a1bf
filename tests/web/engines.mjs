// The other two browser engines behind the part of Playwright's page API the
// tests use, so that one test drives Chromium (Playwright itself), Firefox ESR
// (puppeteer-core over WebDriver BiDi) or WebKitGTK (its WebDriver, W3C
// WebDriver over HTTP, by the small client below). Both run in a virtual
// display of their own (Xvfb -displayfd) with a sound server of their own
// (PulseAudio with a null sink: without one their AudioContext never runs),
// started with the browser and stopped with it.
import { spawn } from 'node:child_process';
import { existsSync, mkdtempSync, readdirSync, rmSync, writeFileSync } from 'node:fs';
import { createServer, request as httpRequest } from 'node:http';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import puppeteer from 'puppeteer-core';

// Console message types as Playwright names them, whatever the driver says.
const consoleType = (type) => (type === 'warn' ? 'warning' : type);
const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// What the tests started, ended with the test process however it ends (a
// file's tests that fail before closing their browser, a forced exit): each
// is the leader of its own process group, so its children go with it.
const started = new Set();
process.once('exit', () => {
  for (const child of started) {
    try {
      process.kill(-child.pid, 'SIGKILL');
    } catch {
      // gone already
    }
  }
});

function startProcess(command, args, options) {
  const child = spawn(command, args, { ...options, detached: true });
  started.add(child);
  child.once('exit', () => started.delete(child));
  child.once('error', () => started.delete(child));
  return child;
}

// --- the virtual display and the sound server -------------------------------

// An X server on a display number it picks itself (none is safe to guess on a
// shared machine), and its number once it takes connections.
async function startDisplay(size = '1280x1024') {
  const xvfb = startProcess('Xvfb', ['-displayfd', '3', '-screen', '0', `${size}x24`, '-nolisten', 'tcp'], {
    stdio: ['ignore', 'ignore', 'ignore', 'pipe'],
  });
  const display = await new Promise((resolve, reject) => {
    const timer = setTimeout(() => reject(new Error('Xvfb did not start in 20 s')), 20000);
    xvfb.once('error', (e) => reject(new Error(`cannot start Xvfb (apt-get install xvfb): ${e.message}`)));
    xvfb.stdio[3].once('data', (d) => {
      clearTimeout(timer);
      resolve(':' + String(d).trim());
    });
  });
  return { display, stop: () => stopProcess(xvfb) };
}

// PulseAudio with one null sink, reached through its own socket only.
async function startSound(dir) {
  const socket = join(dir, 'pulse-native');
  const pulse = startProcess(
    'pulseaudio',
    ['--daemonize=no', '--exit-idle-time=-1', '-n', '--use-pid-file=false', '--disable-shm=true',
     '-L', 'module-null-sink sink_name=glimmer', '-L', `module-native-protocol-unix auth-anonymous=1 socket=${socket}`],
    { stdio: 'ignore', env: { ...process.env, HOME: dir, XDG_RUNTIME_DIR: dir, DISPLAY: '' } }
  );
  pulse.once('error', () => {});
  const server = `unix:${socket}`;
  for (let i = 0; i < 100; ++i) {
    const info = spawn('pactl', ['info'], { stdio: 'ignore', env: { ...process.env, PULSE_SERVER: server } });
    if ((await new Promise((resolve) => info.once('exit', resolve).once('error', () => resolve(1)))) === 0)
      return { server, stop: () => stopProcess(pulse) };
    await sleep(100);
  }
  stopProcess(pulse);
  throw new Error('the sound server (pulseaudio) did not start in 10 s');
}

// Ends a process the tests started, and its group (the driver's browser).
function stopProcess(child) {
  const signal = (name) => {
    try {
      process.kill(-child.pid, name);
    } catch {
      // gone already
    }
  };
  if (child.exitCode !== null || child.signalCode !== null) {
    signal('SIGKILL');
    return Promise.resolve();
  }
  return new Promise((resolve) => {
    child.once('exit', () => {
      signal('SIGKILL');
      resolve();
    });
    signal('SIGTERM');
    setTimeout(() => signal('SIGKILL'), 3000).unref();
  });
}

// A display and a sound server for one browser, and the environment that
// points the browser at them.
async function startSurroundings() {
  const dir = mkdtempSync(join(tmpdir(), 'glimmer-engine-'));
  const [screen, sound] = await Promise.all([startDisplay(), startSound(dir)]);
  return {
    dir,
    env: { ...process.env, DISPLAY: screen.display, PULSE_SERVER: sound.server, HOME: dir, XDG_RUNTIME_DIR: dir },
    async stop() {
      await Promise.all([sound.stop(), screen.stop()]);
      rmSync(dir, { recursive: true, force: true });
    },
  };
}

// --- what both adapters share -------------------------------------------------

const selectorScript = {
  textContent: (selector) => document.querySelector(selector)?.textContent ?? null,
  isVisible: (selector) => {
    const e = document.querySelector(selector);
    if (!e) return false;
    const box = e.getBoundingClientRect();
    return getComputedStyle(e).visibility !== 'hidden' && box.width > 0 && box.height > 0;
  },
};

async function pollUntil(evaluate, fn, arg, { timeout = 30000, polling = 100 } = {}) {
  const end = Date.now() + timeout;
  for (;;) {
    let value;
    try {
      value = await evaluate(fn, arg);
    } catch (e) {
      // A navigation under way: the page's next document answers.
      if (!/navigat|context|destroyed|detached|discarded/i.test(String(e.message))) throw e;
    }
    if (value) return value;
    if (Date.now() > end) throw new Error(`waitForFunction: not true within ${timeout} ms: ${String(fn).slice(0, 120)}`);
    await sleep(typeof polling === 'number' ? polling : 100);
  }
}

// --- Firefox ESR through WebDriver BiDi (puppeteer-core) ------------------------

class FirefoxPage {
  constructor(context, page) {
    this.contextOf = context;
    this.page = page;
    this.mouse = page.mouse;
    this.viewport = null;
  }
  context() {
    return this.contextOf;
  }
  async goto(url) {
    return this.page.goto(url, { waitUntil: 'load' });
  }
  reload() {
    return this.page.reload({ waitUntil: 'load' });
  }
  evaluate(fn, arg) {
    return this.page.evaluate(fn, arg);
  }
  waitForFunction(fn, arg, options = {}) {
    return pollUntil((f, a) => this.page.evaluate(f, a), fn, arg, options);
  }
  waitForTimeout(ms) {
    return sleep(ms);
  }
  async screenshot({ path } = {}) {
    const bytes = Buffer.from(await this.page.screenshot());
    if (path) writeFileSync(path, bytes);
    return bytes;
  }
  textContent(selector) {
    return this.page.evaluate(selectorScript.textContent, selector);
  }
  isVisible(selector) {
    return this.page.evaluate(selectorScript.isVisible, selector);
  }
  async setViewportSize(viewport) {
    this.viewport = { ...viewport };
    await this.page.setViewport({ ...this.options, ...viewport });
  }
  viewportSize() {
    return this.viewport;
  }
  on(event, handler) {
    if (event === 'console') this.page.on('console', (m) => handler({ text: () => m.text(), type: () => consoleType(m.type()) }));
    else if (event === 'pageerror') this.page.on('pageerror', handler);
  }
  // Touch points through the browser's own touch input: a pointer source of
  // type touch a finger, its state kept between calls.
  touch(type, id, x, y) {
    const move = { type: 'pointerMove', x: Math.round(x), y: Math.round(y), duration: 0 };
    const actions = type === 'start' ? [move, { type: 'pointerDown', button: 0 }] : type === 'move' ? [move] : [{ type: 'pointerUp', button: 0 }];
    return this.page.mainFrame().browsingContext.performActions([
      { type: 'pointer', id: 'finger' + id, parameters: { pointerType: 'touch' }, actions },
    ]);
  }
  close() {
    return this.page.close();
  }
}

class FirefoxContext {
  constructor(browser, context, options) {
    this.browser = browser;
    this.context = context;
    this.options = options;
    this.scripts = [];
  }
  async addInitScript(fn, arg) {
    this.scripts.push([fn, arg]);
  }
  async newPage() {
    // A window of its own: a tab behind another is a hidden page, and the game
    // stops there as it does in the background.
    const page = new FirefoxPage(this, await this.context.newPage({ type: 'window' }));
    const { viewport = { width: 1280, height: 720 }, deviceScaleFactor = 1, hasTouch = false, isMobile = false } = this.options;
    page.options = { deviceScaleFactor, hasTouch, isMobile };
    await page.setViewportSize(viewport);
    for (const [fn, arg] of this.scripts) await page.page.evaluateOnNewDocument(fn, arg);
    return page;
  }
  close() {
    return this.context.close();
  }
}

class FirefoxBrowser {
  static async launch({ webgl = true } = {}) {
    const surroundings = await startSurroundings();
    try {
      const browser = await puppeteer.launch({
        browser: 'firefox',
        executablePath: process.env.FIREFOX || '/usr/bin/firefox-esr',
        headless: false, // in the virtual display: WebGL and sound as on a desktop
        env: surroundings.env,
        extraPrefsFirefox: {
          'dom.w3c_touch_events.enabled': 1, // touch events, as on a phone
          'media.autoplay.default': 0, // the tests emulate the phone's rules themselves
          'media.autoplay.blocking_policy': 0,
          'webgl.disabled': !webgl,
          'webgl.force-enabled': webgl,
          'dom.serviceWorkers.testing.enabled': true,
          'browser.cache.disk.enable': false,
        },
      });
      return new FirefoxBrowser(browser, surroundings);
    } catch (e) {
      await surroundings.stop();
      throw e;
    }
  }
  constructor(browser, surroundings) {
    this.browser = browser;
    this.surroundings = surroundings;
    this.engine = 'firefox';
  }
  async newContext(options = {}) {
    return new FirefoxContext(this, await this.browser.createBrowserContext(), options);
  }
  async newPage(options = {}) {
    const context = await this.newContext(options);
    const page = await context.newPage();
    const close = page.close.bind(page);
    page.close = async () => {
      await close();
      await context.close();
    };
    return page;
  }
  async close() {
    await this.browser.close().catch(() => {});
    await this.surroundings.stop();
  }
}

// --- WebKitGTK through its WebDriver --------------------------------------------

// The browser WebKitGTK's driver starts: the small one its library ships, in
// the machine's own multiarch folder ($WEBKIT_BROWSER names another).
function miniBrowser() {
  if (process.env.WEBKIT_BROWSER) return process.env.WEBKIT_BROWSER;
  for (const folder of readdirSync('/usr/lib')) {
    const path = join('/usr/lib', folder, 'webkit2gtk-4.1/MiniBrowser');
    if (existsSync(path)) return path;
  }
  throw new Error('no WebKitGTK MiniBrowser under /usr/lib/*/webkit2gtk-4.1 (apt-get install webkit2gtk-driver)');
}

async function freePort() {
  const server = createServer();
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  const { port } = server.address();
  await new Promise((resolve) => server.close(resolve));
  return port;
}

// Classic WebDriver has no script run before the page's own: a small proxy in
// front of each site the context visits puts them at the top of every HTML
// page, with one that keeps the console and the page's errors for the test.
function pageWatcher() {
  const lines = (window.__testConsole = []);
  const errors = (window.__testErrors = []);
  for (const type of ['log', 'info', 'warn', 'error']) {
    const real = console[type].bind(console);
    console[type] = (...args) => {
      lines.push({ type: type === 'warn' ? 'warning' : type, text: args.map(String).join(' ') });
      real(...args);
    };
  }
  window.addEventListener('error', (e) => errors.push(String(e.message)));
  window.addEventListener('unhandledrejection', (e) => errors.push(String(e.reason && e.reason.message || e.reason)));
}

function injectingProxy(target, scripts) {
  const server = createServer((req, res) => {
    const upstream = httpRequest(new URL(req.url, target), { method: req.method, headers: { ...req.headers, host: new URL(target).host } }, (answer) => {
      const type = answer.headers['content-type'] || '';
      if (!/^text\/html/i.test(type) || answer.statusCode !== 200) {
        res.writeHead(answer.statusCode, answer.headers);
        return answer.pipe(res);
      }
      const parts = [];
      answer.on('data', (d) => parts.push(d));
      answer.on('end', () => {
        const inject = scripts().map(([fn, arg]) => `<script>(${fn})(${JSON.stringify(arg)});</script>`).join('');
        const body = Buffer.from(Buffer.concat(parts).toString('utf8').replace(/<head>/i, (h) => h + inject));
        const headers = { ...answer.headers, 'content-length': body.length };
        delete headers.etag;
        delete headers['last-modified'];
        res.writeHead(200, headers);
        res.end(body);
      });
    });
    upstream.on('error', () => {
      if (!res.headersSent) res.writeHead(502, { 'Content-Type': 'text/plain' });
      res.end('the test server is gone\n');
    });
    req.pipe(upstream);
  });
  return new Promise((resolve) =>
    server.listen(0, '127.0.0.1', () =>
      resolve({
        origin: `http://127.0.0.1:${server.address().port}`,
        close: () => new Promise((done) => {
          server.closeAllConnections();
          server.close(done);
        }),
      })
    )
  );
}

class WebDriverSession {
  static async start(env, args) {
    const port = await freePort();
    const driver = startProcess('/usr/bin/WebKitWebDriver', [`--port=${port}`], { env, stdio: 'ignore' });
    driver.once('error', () => {});
    const base = `http://127.0.0.1:${port}`;
    const capabilities = {
      alwaysMatch: { 'webkitgtk:browserOptions': { binary: miniBrowser(), args: ['--automation', ...args] } },
    };
    for (let i = 0; ; ++i) {
      try {
        const session = new WebDriverSession(base, driver);
        const value = await session.call('POST', '/session', { capabilities });
        session.id = value.sessionId;
        await session.call('POST', `/session/${session.id}/timeouts`, { script: 300000, pageLoad: 60000 });
        return session;
      } catch (e) {
        if (i > 50 || !/ECONNREFUSED|fetch failed/.test(String(e.cause || e.message))) {
          await stopProcess(driver);
          throw e;
        }
        await sleep(100);
      }
    }
  }
  constructor(base, driver) {
    this.base = base;
    this.driver = driver;
  }
  async call(method, path, body) {
    const answer = await fetch(this.base + path, {
      method,
      headers: { 'Content-Type': 'application/json' },
      body: body === undefined ? undefined : JSON.stringify(body),
    });
    const json = await answer.json();
    if (json.value && json.value.error) throw new Error(`WebDriver ${path}: ${json.value.error}: ${json.value.message}`);
    return json.value;
  }
  command(method, what, body) {
    return this.call(method, `/session/${this.id}${what}`, body);
  }
  async close() {
    await this.call('DELETE', `/session/${this.id}`).catch(() => {});
    await stopProcess(this.driver);
  }
}

class WebKitMouse {
  constructor(page) {
    this.page = page;
  }
  act(actions) {
    return this.page.session.command('POST', '/actions', {
      actions: [{ type: 'pointer', id: 'mouse', parameters: { pointerType: 'mouse' }, actions }],
    });
  }
  async move(x, y, { steps = 1 } = {}) {
    const from = this.at || { x, y };
    const moves = [];
    for (let i = 1; i <= steps; ++i) {
      const px = from.x + ((x - from.x) * i) / steps, py = from.y + ((y - from.y) * i) / steps;
      moves.push({ type: 'pointerMove', x: Math.round(px), y: Math.round(py), origin: 'viewport', duration: 0 });
    }
    this.at = { x, y };
    await this.act(moves);
  }
  down() {
    return this.act([{ type: 'pointerDown', button: 0 }]);
  }
  up() {
    return this.act([{ type: 'pointerUp', button: 0 }]);
  }
  async click(x, y, { delay = 0 } = {}) {
    this.at = { x, y };
    await this.act([
      { type: 'pointerMove', x: Math.round(x), y: Math.round(y), origin: 'viewport', duration: 0 },
      { type: 'pointerDown', button: 0 },
      { type: 'pause', duration: delay },
      { type: 'pointerUp', button: 0 },
    ]);
  }
}

class WebKitPage {
  constructor(context, session, viewport) {
    this.contextOf = context;
    this.session = session;
    this.mouse = new WebKitMouse(this);
    this.viewport = viewport;
    this.listeners = { console: [], pageerror: [] };
    this.seen = { console: 0, pageerror: 0 };
  }
  context() {
    return this.contextOf;
  }
  async goto(url) {
    await this.session.command('POST', '/url', { url: await this.contextOf.throughProxy(url) });
  }
  reload() {
    return this.session.command('POST', '/refresh', {});
  }
  async evaluate(fn, arg) {
    const script = `const done = arguments[arguments.length - 1];
      Promise.resolve().then(() => (${fn})(arguments[0])).then(
        (value) => done({ value: value === undefined ? null : value }),
        (e) => done({ error: String(e && e.stack || e) }));`;
    const result = await this.session.command('POST', '/execute/async', { script, args: [arg === undefined ? null : arg] });
    await this.deliverEvents();
    if (result && result.error) throw new Error('evaluate: ' + result.error);
    return result ? result.value : null;
  }
  waitForFunction(fn, arg, options = {}) {
    return pollUntil((f, a) => this.evaluate(f, a), fn, arg, options);
  }
  waitForTimeout(ms) {
    return sleep(ms);
  }
  async screenshot({ path } = {}) {
    const bytes = Buffer.from(await this.session.command('GET', '/screenshot'), 'base64');
    if (path) writeFileSync(path, bytes);
    return bytes;
  }
  textContent(selector) {
    return this.evaluate(selectorScript.textContent, selector);
  }
  isVisible(selector) {
    return this.evaluate(selectorScript.isVisible, selector);
  }
  // The window holds a toolbar above the page: the window is sized so that
  // the page gets the viewport (MiniBrowser's window is at least 447 wide).
  async setViewportSize(viewport) {
    const rect = await this.session.command('GET', '/window/rect');
    const inner = await this.evaluate(() => ({ width: innerWidth, height: innerHeight }));
    await this.session.command('POST', '/window/rect', {
      width: viewport.width + rect.width - inner.width,
      height: viewport.height + rect.height - inner.height,
    });
    await sleep(100);
    this.viewport = await this.evaluate(() => ({ width: innerWidth, height: innerHeight }));
  }
  viewportSize() {
    return this.viewport;
  }
  on(event, handler) {
    if (this.listeners[event]) this.listeners[event].push(handler);
  }
  // The console and the errors the page kept, handed to the listeners.
  async deliverEvents() {
    if (this.delivering || (!this.listeners.console.length && !this.listeners.pageerror.length)) return;
    this.delivering = true;
    try {
      const script = `const done = arguments[arguments.length - 1];
        done({ console: (window.__testConsole || []).slice(${this.seen.console}), pageerror: (window.__testErrors || []).slice(${this.seen.pageerror}) });`;
      const got = await this.session.command('POST', '/execute/async', { script, args: [] });
      this.seen.console += got.console.length;
      this.seen.pageerror += got.pageerror.length;
      for (const line of got.console) for (const h of this.listeners.console) h({ text: () => line.text, type: () => line.type });
      for (const message of got.pageerror) for (const h of this.listeners.pageerror) h(new Error(message));
    } catch {
      // between two documents: the next call picks them up
    } finally {
      this.delivering = false;
    }
  }
  // WebKitGTK's driver delivers touch actions as mouse events, one finger.
  async touch(type, id, x, y) {
    const actions =
      type === 'start' ? [{ type: 'pointerMove', x: Math.round(x), y: Math.round(y), origin: 'viewport', duration: 0 }, { type: 'pointerDown', button: 0 }]
      : type === 'move' ? [{ type: 'pointerMove', x: Math.round(x), y: Math.round(y), origin: 'viewport', duration: 0 }]
      : [{ type: 'pointerUp', button: 0 }];
    await this.session.command('POST', '/actions', {
      actions: [{ type: 'pointer', id: 'finger' + id, parameters: { pointerType: 'touch' }, actions }],
    });
  }
  async close() {
    await this.contextOf.closePage(this);
  }
}

class WebKitContext {
  constructor(browser, options) {
    this.browser = browser;
    this.options = options;
    this.scripts = [[pageWatcher, null]];
    this.proxies = new Map();
    this.pages = [];
  }
  async addInitScript(fn, arg) {
    this.scripts.push([fn, arg]);
  }
  async throughProxy(url) {
    const parsed = new URL(url);
    if (!/^https?:$/.test(parsed.protocol)) return url;
    if (!this.proxies.has(parsed.origin)) this.proxies.set(parsed.origin, injectingProxy(parsed.origin, () => this.scripts));
    const proxy = await this.proxies.get(parsed.origin);
    return proxy.origin + parsed.pathname + parsed.search + parsed.hash;
  }
  // One session (one MiniBrowser) a page: classic WebDriver has no contexts.
  async newPage() {
    const args = ['--autoplay-policy=allow', '--enable-webaudio=true'];
    if (!this.browser.webgl) args.push('--enable-webgl=false');
    const session = await WebDriverSession.start(this.browser.surroundings.env, args);
    const page = new WebKitPage(this, session, null);
    this.pages.push(page);
    await page.setViewportSize(this.options.viewport || { width: 1280, height: 720 });
    return page;
  }
  async closePage(page) {
    this.pages = this.pages.filter((p) => p !== page);
    await page.session.close();
  }
  async close() {
    for (const page of [...this.pages]) await this.closePage(page);
    for (const proxy of this.proxies.values()) await (await proxy).close();
    this.proxies.clear();
  }
}

class WebKitBrowser {
  static async launch({ webgl = true } = {}) {
    return new WebKitBrowser(await startSurroundings(), webgl);
  }
  constructor(surroundings, webgl) {
    this.surroundings = surroundings;
    this.webgl = webgl;
    this.engine = 'webkit';
    this.contexts = new Set();
  }
  async newContext(options = {}) {
    const context = new WebKitContext(this, options);
    this.contexts.add(context);
    return context;
  }
  async newPage(options = {}) {
    const context = await this.newContext(options);
    const page = await context.newPage();
    page.close = () => context.close();
    return page;
  }
  async close() {
    for (const context of this.contexts) await context.close();
    await this.surroundings.stop();
  }
}

export function launchOtherEngine(engine, options) {
  if (engine === 'firefox') return FirefoxBrowser.launch(options);
  if (engine === 'webkit') return WebKitBrowser.launch(options);
  throw new Error(`GLIMMER_BROWSER must be chromium, firefox or webkit (got '${engine}')`);
}
