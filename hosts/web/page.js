// The page around the game: checks the browser can run it, keeps the service
// worker current, downloads the module and the packaged assets with a progress
// bar, hands them to the module's file system and starts it: the game itself,
// or with ?script=FILE&seed=N a scripted run on the virtual clock.
//
// window.glimmer is what the game and tests see of the page:
//   dumps   every dump a script writes, in order (JSON text)
//   done    true when the script has ended; exitCode its outcome
//   error   "script:LINE: reason" (or another one-line reason) when it failed
//   dump()  the live state as JSON text, in every mode
//   assetErrors  files the server did not give
(function () {
  'use strict';
  const build = document.documentElement.dataset.build;
  const loader = document.getElementById('loader');
  const fill = document.getElementById('fill');
  const message = document.getElementById('message');
  const canvas = document.getElementById('canvas');

  const glimmer = (window.glimmer = {
    build,
    dumps: [],
    done: false,
    error: null,
    exitCode: null,
    started: false,
    assetErrors: [],
    log: [],
    module: null,
    audio: window.GlimmerAudio,
    dump: () => null,
    readFile: (path) => null,
    onStarted() {
      glimmer.started = true;
      loader.classList.add('hidden');
    },
    onFailure(line) {
      glimmer.error = glimmer.error || line;
      show(line === 'WebGL is not available' ? noWebGL : 'Something went wrong: ' + line);
    },
  });

  const noWebGL = 'Glimmer needs a browser with WebGL. Please turn on hardware acceleration or try another browser.';

  function show(text) {
    loader.classList.remove('hidden');
    document.getElementById('bar').style.display = 'none';
    message.textContent = text;
  }

  function progress(done, total) {
    fill.style.width = (total > 0 ? Math.min(100, (100 * done) / total) : 0).toFixed(1) + '%';
  }

  function hasWebGL() {
    try {
      const probe = document.createElement('canvas');
      return !!(window.WebGLRenderingContext && (probe.getContext('webgl') || probe.getContext('experimental-webgl')));
    } catch (e) {
      return false;
    }
  }

  // A new build waiting in the service worker takes over before anything is
  // loaded, so a page never mixes files of two builds.
  async function takeNewBuild() {
    if (!('serviceWorker' in navigator) || !window.isSecureContext) return false;
    try {
      const registration = await navigator.serviceWorker.register('sw.js');
      if (!navigator.serviceWorker.controller) return false; // the first visit: nothing to replace
      try {
        await registration.update(); // has the server a new build?
      } catch (e) {
        return false; // offline: play the build we have
      }
      const incoming = registration.installing || registration.waiting;
      if (!incoming) return false;
      await new Promise((resolve) => {
        if (incoming.state === 'installed' || incoming.state === 'activated') return resolve();
        incoming.addEventListener('statechange', () => {
          if (incoming.state === 'installed' || incoming.state === 'redundant') resolve();
        });
      });
      if (incoming.state !== 'installed') return false;
      const reloaded = new Promise((resolve) =>
        navigator.serviceWorker.addEventListener('controllerchange', resolve, { once: true })
      );
      incoming.postMessage('take-over');
      await reloaded;
      location.reload();
      return true;
    } catch (e) {
      console.warn('glimmer: no offline copy (' + e + ')');
      return false;
    }
  }

  // The listing of the package: "kind | name | size | bytes" a line.
  function parseListing(text) {
    return text
      .split('\n')
      .filter((line) => line && !line.startsWith('#'))
      .map((line) => line.split('|').map((part) => part.trim()))
      .filter((parts) => parts.length >= 4)
      .map(([kind, name, size, bytes]) => ({ kind, name, size, bytes: Number(bytes) || 0 }));
  }

  async function fetchBytes(url, onBytes) {
    const response = await fetch(url);
    if (!response.ok) throw new Error(url + ': HTTP ' + response.status);
    if (!response.body || !onBytes) return new Uint8Array(await response.arrayBuffer());
    const reader = response.body.getReader();
    const parts = [];
    let length = 0;
    for (;;) {
      const { done, value } = await reader.read();
      if (done) break;
      parts.push(value);
      length += value.length;
      onBytes(value.length);
    }
    const out = new Uint8Array(length);
    let at = 0;
    for (const part of parts) {
      out.set(part, at);
      at += part.length;
    }
    return out;
  }

  function loadScript(src) {
    return new Promise((resolve, reject) => {
      const script = document.createElement('script');
      script.src = src;
      script.onload = resolve;
      script.onerror = () => reject(new Error('cannot load ' + src));
      document.body.appendChild(script);
    });
  }

  // Effects (sounds of 10 s or less) are decoded ahead; music streams.
  function isEffect(entry) {
    return entry.kind === 'sound' && parseFloat(entry.size) <= 10;
  }

  async function start() {
    if (typeof WebAssembly !== 'object' || typeof WebAssembly.instantiate !== 'function')
      return show('Glimmer needs a browser with WebAssembly. Please update your browser.');
    if (!hasWebGL()) return show(noWebGL);
    if (await takeNewBuild()) return;

    const params = new URLSearchParams(location.search);
    const listingText = await (await fetch('assets/manifest.txt')).text();
    const listing = parseListing(listingText);
    const wasmSize = Number(document.documentElement.dataset.wasmBytes) || 1500000;
    const total = wasmSize + listing.reduce((sum, entry) => sum + entry.bytes, 0);
    let received = 0;
    const count = (n) => progress((received += n), total);

    const wasm = fetchBytes('glimmer.wasm', count);
    const files = new Map();
    const assets = Promise.all(
      listing.map((entry) =>
        fetchBytes('assets/' + entry.name.split('/').map(encodeURIComponent).join('/'), count)
          .then((bytes) => files.set(entry.name, bytes))
          .catch((e) => {
            glimmer.assetErrors.push(entry.name);
            console.warn('glimmer: asset missing: ' + entry.name + ' (' + e.message + ')');
          })
      )
    );
    const moduleCode = loadScript('glimmer.js');
    const [wasmBinary] = await Promise.all([wasm, assets, moduleCode]);
    files.set('manifest.txt', new TextEncoder().encode(listingText));
    const sounds = listing.filter(isEffect).filter((e) => files.has(e.name));
    const decoded = glimmer.audio.decodeAhead(sounds.map((e) => ({ path: e.name, bytes: files.get(e.name) })));

    const args = [];
    const script = params.get('script');
    let scriptText = null;
    if (script) {
      scriptText = await (await fetch(script)).text();
      args.push('--script', '/script.txt', '--seed', params.get('seed') || '1');
      if (params.get('stats')) args.push('--stats');
    }
    const module = await window.createGlimmer({
      wasmBinary: wasmBinary.buffer,
      canvas,
      print: (line) => glimmer.log.push(line),
      printErr: (line) => {
        glimmer.log.push(line);
        console.warn(line);
      },
    });
    glimmer.module = module;
    for (const [name, bytes] of files) writeFile(module.FS, '/assets/' + name, bytes);
    if (scriptText !== null) module.FS.writeFile('/script.txt', scriptText);
    glimmer.dump = () => module.UTF8ToString(module._glimmer_dump());
    glimmer.readFile = (path) => {
      try {
        return module.FS.readFile(path);
      } catch (e) {
        return null;
      }
    };
    await decoded;
    watchVisibility(module);
    loader.classList.toggle('hidden', !!script);
    module.callMain(args);
  }

  function writeFile(FS, path, bytes) {
    const parts = path.split('/').filter(Boolean);
    let dir = '';
    for (const part of parts.slice(0, -1)) {
      dir += '/' + part;
      try {
        FS.mkdir(dir);
      } catch (e) {
        /* exists */
      }
    }
    FS.writeFile(path, bytes);
  }

  // Hidden, the page is an app in the background: the clock and the sound stop.
  function watchVisibility(module) {
    let hidden = false;
    const set = (now) => {
      if (now === hidden) return;
      hidden = now;
      module._glimmer_page_hidden(now ? 1 : 0);
    };
    document.addEventListener('visibilitychange', () => set(document.visibilityState === 'hidden'));
    window.addEventListener('pagehide', () => set(true));
    window.addEventListener('pageshow', () => set(document.visibilityState === 'hidden'));
  }

  // No zoom by pinch or double tap, no scroll, no long-press menu or selection.
  for (const type of ['gesturestart', 'dblclick', 'contextmenu', 'selectstart']) {
    document.addEventListener(type, (e) => e.preventDefault());
  }
  document.addEventListener('touchmove', (e) => e.preventDefault(), { passive: false });

  start().catch((e) => {
    glimmer.error = glimmer.error || String(e.message || e);
    show('Glimmer could not start: ' + (e.message || e));
  });
})();
