// The page around the game: a plain message for a parent when something it
// needs is missing or damaged on the server, the test hook kept to the page's
// own site, a log that stays bounded over a long session, and touch events
// cancelled only where they can be.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { pathToFileURL } from 'node:url';
import { describe, test } from 'node:test';
import { designToPage, nativeBin, onlyIn, scratch, serveWith, useServerAndBrowser, webDir } from './support.mjs';

const env = useServerAndBrowser();
const viewport = { width: 390, height: 844 };

const notFound = (req, res) => {
  res.writeHead(404, { 'Content-Type': 'text/plain' });
  res.end('not found\n');
};
const sitePage = (req, res) => {
  res.writeHead(200, { 'Content-Type': 'text/html; charset=utf-8' });
  res.end(readFileSync(join(webDir, 'index.html')));
};
const truncated = (req, res) => {
  const bytes = readFileSync(join(webDir, 'glimmer.wasm'));
  res.writeHead(200, { 'Content-Type': 'application/wasm' });
  res.end(bytes.subarray(0, bytes.length >> 1));
};

// The module as a host that does not know WebAssembly sends it: the page
// compiles it once it is all there instead of as it comes.
const asPlainFile = (bytesOf) => (req, res) => {
  res.writeHead(200, { 'Content-Type': 'application/octet-stream' });
  res.end(bytesOf());
};
const wasmBytes = () => readFileSync(join(webDir, 'glimmer.wasm'));

// What fails on the server, what the page must say, and the detail it keeps.
const failures = [
  { name: 'the asset list missing', path: '/assets/manifest.txt', answer: notFound, says: /pictures and sounds/, detail: /manifest\.txt: HTTP 404/ },
  { name: 'the asset list served as the site page', path: '/assets/manifest.txt', answer: sitePage, says: /pictures and sounds/, detail: /manifest\.txt: the server sent a web page/ },
  { name: 'the module missing', path: '/glimmer.wasm', answer: notFound, says: /could not be loaded/, detail: /glimmer\.wasm: HTTP 404/ },
  { name: 'the module truncated', path: '/glimmer.wasm', answer: truncated, says: /damaged/, detail: /glimmer\.wasm: .*(CompileError|compil|validation error|parse)/i },
  { name: 'the module truncated, from a host that names no type', path: '/glimmer.wasm', answer: asPlainFile(() => wasmBytes().subarray(0, 4096)), says: /damaged/, detail: /glimmer\.wasm: .*(CompileError|compil|validation error|parse)/i },
  { name: "the module's code missing", path: '/glimmer.js', answer: notFound, says: /could not be loaded/, detail: /glimmer\.js: HTTP 404/ },
  { name: "the page's loader missing", path: '/page.js', answer: notFound, says: /could not be loaded/, detail: /page\.js: not loaded/ },
  { name: 'the sound glue missing', path: '/audio_glue.js', answer: notFound, says: /could not be loaded/, detail: /^audio_glue\.js: HTTP 404$/ },
];

describe('a page that says what is wrong', { concurrency: true }, () => {
  for (const failure of failures) {
    test(`${failure.name}: a plain message, never a black screen`, { timeout: 60000 }, async () => {
      const server = await serveWith(env.server.address, { [failure.path]: failure.answer });
      const context = await env.browser.newContext({ viewport, hasTouch: true, isMobile: true });
      try {
        const page = await context.newPage();
        await page.goto(server.address + 'index.html');
        await page.waitForFunction(() => window.glimmer && window.glimmer.error, null, { timeout: 30000 });
        const text = await page.textContent('#message');
        assert.match(text, failure.says);
        assert.match(text, /try reloading/i);
        assert.doesNotMatch(text, /Aborted|ASSERTIONS|undefined|TypeError/);
        assert.equal(await page.isVisible('#message'), true);
        assert.match(await page.evaluate(() => window.glimmer.error), failure.detail);
        assert.equal(await page.evaluate(() => window.glimmer.started), false);
        if (process.env.GLIMMER_SHOTS) await page.screenshot({ path: join(process.env.GLIMMER_SHOTS, `failure-${failures.indexOf(failure)}.png`) });
      } finally {
        await context.close();
        await server.close();
      }
    });
  }
});

describe('where the page is opened', { concurrency: true }, () => {
  // Each starts the game with every file: the module from a host that names
  // no type for it, and a page hidden while it loads (no animation frames to
  // start its downloads from).
  const starts = [
    { name: 'the module from a host that names no type for it', overrides: { '/glimmer.wasm': asPlainFile(wasmBytes) } },
    { name: 'a page hidden while it loads', overrides: {}, hidden: true },
  ];
  for (const { name, overrides, hidden } of starts) {
    test(`${name}: the game starts with every file`, { timeout: 60000 }, async () => {
      const server = await serveWith(env.server.address, overrides);
      const context = await env.browser.newContext({ viewport });
      try {
        if (hidden) {
          await context.addInitScript(() => {
            Object.defineProperty(document, 'hidden', { value: true, configurable: true });
            Object.defineProperty(document, 'visibilityState', { value: 'hidden', configurable: true });
          });
        }
        const page = await context.newPage();
        await page.goto(server.address + 'index.html');
        await page.waitForFunction(() => window.glimmer && (window.glimmer.started || window.glimmer.error), null, { timeout: 45000 });
        const listed = readFileSync(join(webDir, 'assets/manifest.txt'), 'utf8').split('\n')
          .filter((line) => line && !line.startsWith('#')).map((line) => line.split('|')[1].trim());
        const loaded = await page.evaluate((names) => ({
          error: window.glimmer.error,
          missing: window.glimmer.assetErrors,
          notInModule: names.filter((name) => window.glimmer.readFile('/assets/' + name) === null),
        }), listed);
        assert.deepEqual(loaded, { error: null, missing: [], notInModule: [] });
      } finally {
        await context.close();
        await server.close();
      }
    });
  }

  test('at a folder named without its slash, on a host that does not redirect, the page goes on to the slash and plays', { timeout: 60000 }, async () => {
    // A host that answers the folder's name with the page itself.
    const host = await serveWith(env.server.address, { '/games/glimmer': sitePage });
    const context = await env.browser.newContext({ viewport });
    try {
      const page = await context.newPage();
      await page.goto(host.address + 'games/glimmer?seed=3');
      await page.waitForFunction(() => location.pathname === '/games/glimmer/', null, { timeout: 30000 });
      assert.equal(await page.evaluate(() => location.search), '?seed=3');
    } finally {
      await context.close();
      await host.close();
    }
  });

  test('from a file, the page says it needs a web server and how to start one', { timeout: 60000 }, async () => {
    const page = await env.browser.newPage({ viewport });
    try {
      await page.goto(pathToFileURL(join(webDir, 'index.html')).href);
      await page.waitForFunction(() => window.glimmer && window.glimmer.error, null, { timeout: 30000 });
      const text = await page.textContent('#message');
      assert.match(text, /web server/);
      assert.match(text, /scripts\/play --web/);
      assert.doesNotMatch(text, /try reloading/i);
    } finally {
      await page.close();
    }
  });

  test("the page and the manifest carry the program's version and identity", { timeout: 60000 }, async () => {
    const version = execFileSync(nativeBin, ['--version'], { encoding: 'utf8' }).trim().split(' ')[1];
    const page = await env.browser.newPage({ viewport });
    try {
      await page.goto(env.server.address + 'index.html');
      await page.waitForFunction(() => window.glimmer && window.glimmer.started, null, { timeout: 30000 });
      assert.equal(await page.evaluate(() => window.glimmer.version), version);
      const manifest = await page.evaluate(async () => (await fetch('manifest.webmanifest')).json());
      assert.equal(manifest.id, './');
      const papers = await page.evaluate(async () => Promise.all(['LICENSE', 'THIRD_PARTY_NOTICES.md'].map(async (f) => (await fetch(f)).text())));
      assert.match(papers[0], /MIT License/);
      for (const shipped of ['zlib', 'pugixml', 'stb_image', 'Liberation Sans', 'Emscripten']) assert.match(papers[1], new RegExp(shipped));
    } finally {
      await page.close();
    }
  });
});

describe('the test hook', { concurrency: true }, () => {
  test('a script from another site is refused and nothing is fetched from it', { timeout: 60000 }, async () => {
    const other = await serveWith(env.server.address, { '/x.txt': (req, res) => res.end('wait 1\n') });
    const port = new URL(other.address).port;
    const context = await env.browser.newContext({ viewport });
    try {
      for (const script of [
        `http://127.0.0.1:${port}/x.txt`,
        `//127.0.0.1:${port}/x.txt`,
        `/\\127.0.0.1:${port}/x.txt`,
        `data:text/plain,wait 1`,
        `javascript:alert(1)`,
      ]) {
        const page = await context.newPage();
        await page.goto(`${env.server.address}index.html?script=${encodeURIComponent(script)}`);
        await page.waitForFunction(() => window.glimmer && window.glimmer.done, null, { timeout: 30000 });
        const run = await page.evaluate(() => ({ error: window.glimmer.error, exitCode: window.glimmer.exitCode }));
        assert.match(run.error, /refused/, script);
        assert.equal(run.exitCode, 1, script);
        await page.close();
      }
      assert.deepEqual(other.requests, [], 'the other site was never asked');
    } finally {
      await context.close();
      await other.close();
    }
  });

  // A path of the site that answers with a redirect to another: the redirect
  // is not followed, so the other server is never asked.
  test('a script that redirects elsewhere is refused and the other site is never asked', { timeout: 60000 }, async () => {
    const other = await serveWith(env.server.address, { '/x.txt': (req, res) => res.end('wait 1\n') });
    const site = await serveWith(env.server.address, {
      '/go.txt': (req, res) => {
        res.writeHead(302, { Location: other.address + 'x.txt' });
        res.end();
      },
    });
    const page = await env.browser.newPage({ viewport });
    try {
      await page.goto(`${site.address}index.html?script=go.txt`);
      await page.waitForFunction(() => window.glimmer && window.glimmer.done, null, { timeout: 30000 });
      const run = await page.evaluate(() => ({ error: window.glimmer.error, exitCode: window.glimmer.exitCode }));
      assert.match(run.error, /^cannot read script go\.txt: .*redirects/);
      assert.equal(run.exitCode, 1);
      assert.deepEqual(other.requests, [], 'the other site was never asked');
    } finally {
      await page.close();
      await site.close();
      await other.close();
    }
  });

  // What a line quotes of the outside is escaped as the native runner does it:
  // control characters of a refused name, bytes of no UTF-8 in a script.
  test('error lines escape what is not printable text', { timeout: 60000 }, async () => {
    const site = await serveWith(env.server.address, {
      '/bytes.txt': (req, res) => res.end(Buffer.from([0x77, 0x61, 0x69, 0x74, 0x20, 0xff, 0xfe, 0x31, 0x0a])),
    });
    const page = await env.browser.newPage({ viewport });
    try {
      const run = async (script) => {
        await page.goto(`${site.address}index.html?script=${encodeURIComponent(script)}`);
        await page.waitForFunction(() => window.glimmer && window.glimmer.done, null, { timeout: 30000 });
        return page.evaluate(() => window.glimmer.error);
      };
      assert.equal(await run('bytes.txt'), "script:1: bad number '\\xFF\\xFE1'");
      const refused = await run('a\nb\tc.txt');
      assert.doesNotMatch(refused, /[\n\t]/);
      assert.match(refused, /a\\x0Ab\\x09c\.txt/);
    } finally {
      await page.close();
      await site.close();
    }
  });

  test('a missing script is reported with its status and ends the run', { timeout: 60000 }, async () => {
    const page = await env.browser.newPage({ viewport });
    await page.goto(`${env.server.address}index.html?script=${encodeURIComponent('/no-such-script.txt')}`);
    await page.waitForFunction(() => window.glimmer && window.glimmer.done, null, { timeout: 30000 });
    const run = await page.evaluate(() => ({ error: window.glimmer.error, exitCode: window.glimmer.exitCode }));
    assert.equal(run.error, 'cannot read script /no-such-script.txt: HTTP 404');
    assert.equal(run.exitCode, 1);
    await page.close();
  });
});

describe('the console', () => {
  // What the game says is information; a warning or an error is a problem.
  test("the game's lines are info, and a clean start warns of nothing", { timeout: 60000 }, async () => {
    const page = await env.browser.newPage({ viewport });
    const lines = [];
    page.on('console', (m) => lines.push({ type: m.type(), text: m.text() }));
    try {
      await page.goto(env.server.address + 'index.html');
      await page.waitForFunction(() => window.glimmer && window.glimmer.started, null, { timeout: 30000 });
      await page.waitForFunction(() => JSON.parse(window.glimmer.dump()).scene === 'HelloWorldScene', null, {
        timeout: 30000,
        polling: 200,
      });
      assert.ok(lines.some((l) => l.type === 'info' && l.text === 'Width=768.000000'), JSON.stringify(lines.slice(0, 5)));
      assert.deepEqual(lines.filter((l) => l.type === 'warning' || l.type === 'error'), []);
    } finally {
      await page.close();
    }
  });
});

describe('a bounded page', { concurrency: true }, () => {
  test('10,000 finger moves leave the log, its console echo and the live history bounded', { timeout: 120000 }, async () => {
    const context = await env.browser.newContext({ viewport });
    const page = await context.newPage();
    let consoleLines = 0;
    page.on('console', () => (consoleLines += 1));
    await page.goto(env.server.address + 'index.html');
    await page.waitForFunction(() => window.glimmer && window.glimmer.started, null, { timeout: 30000 });
    // The loading screen logs every move of a finger.
    const at = designToPage(viewport, 384, 700);
    const moved = await page.evaluate(async ({ x, y }) => {
      const canvas = document.getElementById('canvas');
      const mouse = (type, target, dx) =>
        target.dispatchEvent(new MouseEvent(type, { bubbles: true, button: 0, buttons: 1, clientX: x + dx, clientY: y }));
      mouse('mousedown', canvas, 0);
      let moves = 0;
      for (let frame = 0; frame < 20; ++frame) {
        for (let i = 0; i < 500; ++i, ++moves) mouse('mousemove', window, (moves % 40) - 20);
        await new Promise(requestAnimationFrame);
      }
      mouse('mouseup', window, 0);
      await new Promise(requestAnimationFrame);
      return moves;
    }, at);
    assert.equal(moved, 10000);
    const state = await page.evaluate(() => {
      const dump = JSON.parse(window.glimmer.dump());
      return {
        log: window.glimmer.log.length,
        events: dump.events.length,
        logEvents: dump.events.filter((e) => e.kind === 'log').length,
        calls: window.glimmer.audio.calls.length,
      };
    });
    assert.ok(state.logEvents > 500, `the moves were logged (${state.logEvents} log events)`);
    assert.ok(state.log <= 600, `glimmer.log holds ${state.log} lines`);
    assert.ok(consoleLines <= 300, `${consoleLines} console lines`);
    assert.ok(state.events <= 1000, `the live history holds ${state.events} events`);
    await context.close();
  });
});

describe('touch events', () => {
  test('a touch event is cancelled where it can be, and one that cannot is left alone', { ...onlyIn(['chromium', 'firefox'], 'it has no Touch constructor'), timeout: 60000 }, async () => {
    const context = await env.browser.newContext({ viewport, hasTouch: true, isMobile: true });
    const page = await context.newPage();
    const complaints = [];
    page.on('console', (m) => /Ignored attempt to cancel/.test(m.text()) && complaints.push(m.text()));
    await page.goto(env.server.address + 'index.html');
    await page.waitForFunction(() => window.glimmer && window.glimmer.started, null, { timeout: 30000 });
    const prevented = await page.evaluate(() => {
      const canvas = document.getElementById('canvas');
      const out = {};
      let id = 0;
      for (const cancelable of [true, false]) {
        for (const type of ['touchstart', 'touchmove', 'touchend']) {
          const touch = new Touch({ identifier: ++id, target: canvas, clientX: 100, clientY: 100 });
          const event = new TouchEvent(type, {
            bubbles: true, cancelable, view: window, touches: type === 'touchend' ? [] : [touch], changedTouches: [touch],
          });
          canvas.dispatchEvent(event);
          out[`${type}/${cancelable}`] = event.defaultPrevented;
        }
      }
      return out;
    });
    assert.deepEqual(prevented, {
      'touchstart/true': true, 'touchmove/true': true, 'touchend/true': true,
      'touchstart/false': false, 'touchmove/false': false, 'touchend/false': false,
    });
    await page.waitForTimeout(200);
    assert.deepEqual(complaints, []);
    await context.close();
  });
});
