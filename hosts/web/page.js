// The page around the game: checks the browser can run it, keeps the service
// worker current, downloads the module and the packaged assets with a progress
// bar, hands them to the module's file system and starts it: the game itself,
// or with ?script=FILE&seed=N[&strict-assets=1] a scripted run on the virtual
// clock (FILE of the page's own site).
//
// window.glimmer is what the game and tests see of the page:
//   dumps   every dump a script writes, in order (JSON text)
//   done    true when the script has ended; exitCode its outcome
//   error   "script:LINE: reason" (or another one-line reason) when it failed
//   dump()  the live state as JSON text, in every mode
//   assetErrors  files the server did not give
//   log     the module's last LOG_KEPT output lines
//
// Anything that keeps the game from starting (the asset list, the module or
// its code missing or damaged) is a plain message on the page, for whoever
// looks after the player, never a black screen.
(function () {
  'use strict';
  const build = document.documentElement.dataset.build;
  const loader = document.getElementById('loader');
  const fill = document.getElementById('fill');
  const message = document.getElementById('message');
  const canvas = document.getElementById('canvas');
  const LOG_KEPT = 500; // lines of the module's output kept in glimmer.log
  const ECHOED = 200; // of them, echoed to the console (problems always are)
  const PROBLEM = /error|cannot|fail|missing|abort/i;

  const glimmer = (window.glimmer = {
    build,
    version: document.documentElement.dataset.version,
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
      show(line === 'WebGL is not available' ? noWebGL : 'Something went wrong in the game (' + line + '). ' + reload);
    },
  });

  const noWebGL = 'Glimmer needs a browser with WebGL. Please turn on hardware acceleration or try another browser.';
  const reload = 'Please try reloading the page.';

  // A failure that keeps the game from starting: `what` is the part that failed
  // in a parent's words, `detail` the technical reason (kept in glimmer.error).
  class StartFailure extends Error {
    constructor(what, detail) {
      super(what + ' (' + detail + ')');
      this.what = what;
      this.detail = detail;
    }
  }

  function failStart(what, detail) {
    throw new StartFailure(what, detail);
  }

  function show(text) {
    loader.classList.remove('hidden');
    document.getElementById('bar').style.display = 'none';
    message.textContent = text;
  }

  function progress(done, total) {
    fill.style.width = (total > 0 ? Math.min(100, (100 * done) / total) : 0).toFixed(1) + '%';
  }

  // Asked of the game's own canvas with the attributes the module asks for:
  // the module then takes this context instead of making a second one (a
  // context costs a tablet's CPU a tenth of a second).
  function hasWebGL() {
    try {
      return !!(window.WebGLRenderingContext && canvas.getContext('webgl', {
        alpha: false, depth: false, stencil: false, antialias: false, premultipliedAlpha: false,
        preserveDrawingBuffer: false, powerPreference: 'default', failIfMajorPerformanceCaveat: false,
      }));
    } catch (e) {
      return false;
    }
  }

  // The build the server's worker names, '' where it names none; null offline.
  async function serverBuild() {
    try {
      const response = await fetch('sw.js', { cache: 'no-store' });
      if (!response.ok) return '';
      const named = /const BUILD = '([0-9a-f]+)'/.exec(await response.text());
      return named ? named[1] : '';
    } catch (e) {
      return null;
    }
  }

  // A new build waiting in the service worker takes over before the game
  // starts, and the page loads again: until then the worker in charge answers
  // every file from its own build's copy, so a game never mixes two builds.
  async function takeNewBuild() {
    if (!('serviceWorker' in navigator) || !window.isSecureContext) return false;
    try {
      const registration = await navigator.serviceWorker.register('sw.js');
      if (!navigator.serviceWorker.controller) return false; // the first visit: nothing to replace
      if (!registration.installing && !registration.waiting) {
        // Has the server a new build? Asked of it directly: the browser's own
        // check (update()) can wait seconds behind the copy it has just stored.
        const served = await serverBuild();
        if (served === null || served === build) return false; // offline, or the build we have
        try {
          await registration.update();
        } catch (e) {
          return false;
        }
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

  // A response the page can use: a success, and not the site's HTML page where
  // a file was asked for (a static host may answer every path with index.html).
  async function checkedFetch(url, options) {
    let response;
    try {
      response = await fetch(url, options);
    } catch (e) {
      throw new Error(url + ': ' + (e.message || e));
    }
    if (response.type === 'opaqueredirect') throw new Error(url + ': the server redirects it, and it is read only from where it is named');
    if (!response.ok) throw new Error(url + ': HTTP ' + response.status);
    const type = response.headers.get('Content-Type') || '';
    if (/^text\/html/i.test(type) && !/\.html?$/i.test(new URL(url, location.href).pathname))
      throw new Error(url + ': the server sent a web page instead');
    return response;
  }

  // A file's bytes; onBytes hears of them as they come (a file under
  // STREAMED_FROM bytes, in one piece: a read a chunk is a task a chunk).
  const STREAMED_FROM = 256 << 10;
  async function fetchBytes(url, onBytes, expected = Infinity) {
    return readBytes(await checkedFetch(url), onBytes, expected);
  }

  async function readBytes(response, onBytes, expected = Infinity) {
    if (!response.body || !onBytes || expected < STREAMED_FROM) {
      const bytes = new Uint8Array(await response.arrayBuffer());
      if (onBytes) onBytes(bytes.length);
      return bytes;
    }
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
    if (parts.length === 1) return parts[0];
    const out = new Uint8Array(length);
    let at = 0;
    for (const part of parts) {
      out.set(part, at);
      at += part.length;
    }
    return out;
  }

  async function fetchText(url) {
    return (await checkedFetch(url)).text();
  }

  // Text for a one-line message: control characters as \xHH, as the game
  // writes the bytes of its own error lines.
  const printable = (text) =>
    String(text).replace(/[\u0000-\u001f\u007f-\u009f]/g, (c) => '\\x' + c.charCodeAt(0).toString(16).toUpperCase().padStart(2, '0'));

  // Why a script element did not load: the element does not say, so the server is asked.
  function scriptProblem(src) {
    return fetch(src, { method: 'HEAD' })
      .then((r) => src + (r.ok ? ': not loaded' : ': HTTP ' + r.status))
      .catch((e) => src + ': ' + (e.message || e));
  }

  function loadScript(src) {
    return new Promise((resolve, reject) => {
      const script = document.createElement('script');
      script.src = src;
      script.onload = resolve;
      script.onerror = () => scriptProblem(src).then((problem) => reject(new Error(problem)));
      document.body.appendChild(script);
    });
  }

  // The module's code: the file loaded and defining the module's factory.
  async function loadModuleCode() {
    try {
      await loadScript('glimmer.js');
    } catch (e) {
      failStart('The game could not be loaded', e.message);
    }
    if (typeof window.createGlimmer !== 'function') failStart('The game could not be loaded', 'glimmer.js is not the game');
  }

  // The module itself, compiled here as it downloads (where the server names
  // it as WebAssembly; a browser that has compiled the same file before may
  // take its code from then), the progress bar counting its bytes, so that a
  // missing or damaged file is a message and not the runtime's abort.
  async function loadModule(count) {
    const loadFailure = (e) => failStart('The game could not be loaded', e.message);
    let response;
    try {
      response = await checkedFetch('glimmer.wasm');
    } catch (e) {
      loadFailure(e);
    }
    const streamed = typeof WebAssembly.compileStreaming === 'function' && !!response.body &&
      /^application\/wasm/i.test(response.headers.get('Content-Type') || '');
    const counted = readBytes(streamed ? response.clone() : response, count).catch(loadFailure);
    const whole = () => counted.then((bytes) => WebAssembly.compile(bytes));
    try {
      // A compile as it comes that fails is tried again on the whole file:
      // some browsers say only "out of memory" of a file cut short.
      const compiled = streamed ? WebAssembly.compileStreaming(response).catch(whole) : whole();
      const [module] = await Promise.all([compiled, counted]);
      return module;
    } catch (e) {
      if (e instanceof StartFailure) throw e;
      failStart('The game file is damaged', 'glimmer.wasm: ' + (e.message || e));
    }
  }

  // The asset list: every file of the package, with its size.
  async function loadListing() {
    let text;
    try {
      text = await fetchText('assets/manifest.txt');
    } catch (e) {
      failStart("The game's pictures and sounds could not be loaded", e.message);
    }
    const listing = parseListing(text);
    if (listing.length === 0)
      failStart("The game's pictures and sounds could not be loaded", 'assets/manifest.txt lists no files');
    return { text, listing };
  }

  // The test hook runs scripts of the page's own site only: a link can never
  // make an installed game fetch from elsewhere.
  function sameOriginScript(name) {
    const refuse = () => {
      throw new Error('script: refused ' + printable(name) + ': only a file of this site can be run');
    };
    // Absolute (any scheme), protocol-relative, or backslashed like one.
    if (/^[a-z][a-z0-9+.-]*:/i.test(name) || /^[\\/][\\/]/.test(name) || /[\u0000-\u001f]/.test(name)) refuse();
    const url = new URL(name, location.href);
    if (url.origin !== location.origin) refuse();
    return url.href;
  }

  // A redirect is never followed: the site's own path could lead elsewhere,
  // and the request would reach the other server before its answer is seen.
  // The script's bytes go to the runner as they are, as from a file.
  async function fetchScript(name, url) {
    try {
      return new Uint8Array(await (await checkedFetch(url, { redirect: 'manual' })).arrayBuffer());
    } catch (e) {
      const reason = e.message.startsWith(url + ': ') ? e.message.slice(url.length + 2) : e.message;
      throw new Error(printable('cannot read script ' + name + ': ' + reason));
    }
  }

  // The module's output, kept and echoed within bounds: a played session logs a
  // line for every finger's move.
  function keepLog(line) {
    glimmer.log.push(line);
    if (glimmer.log.length > LOG_KEPT + LOG_KEPT / 5) glimmer.log.splice(0, glimmer.log.length - LOG_KEPT);
    // What the game says is information; only a problem is a warning.
    if (PROBLEM.test(line)) return console.warn(line);
    if (keepLog.echoed < ECHOED) console.info(line);
    else if (keepLog.echoed === ECHOED) console.info('glimmer: further lines are kept in window.glimmer.log only');
    keepLog.echoed += 1;
  }
  keepLog.echoed = 0;

  // The path the module reads a packaged file from: the one key of a sound for
  // the page, the sound glue and the game.
  const assetPath = (name) => '/assets/' + name;

  // Effects (sounds of 10 s or less) are decoded ahead; music streams.
  function isEffect(entry) {
    return entry.kind === 'sound' && parseFloat(entry.size) <= 10;
  }

  // Pictures decoded by the browser's own PNG decoder on worker threads, while
  // the page loads and then while the game runs, so that the module's frames
  // only copy the pixels in (its own decoder is the fallback). Each is keyed by
  // its file's bytes: the length and the checksum of its last data chunk, and
  // the bytes compared in full when the pixels are taken. The pixels are
  // straight RGBA, as the module's decoder gives them.
  const PICTURES_AHEAD_BYTES = 48 << 20; // decoded and not yet taken by the module
  // The loading screen's pictures, decoded before the game starts, its font
  // and the music the launch starts: its first frame shows them, and the
  // module makes them ready before that frame (window.glimmer.firstScreen),
  // one a step, the smallest first: the first step also runs the module's
  // code for them for the first time, which the browser compiles then.
  const FIRST_SCREEN = ['Loadinddot.png', 'Loadindbar_1.png', 'Loadindbar_2.png', 'loading_portrait.png', 'mainbg.png', 'mainbg_backdrop.png',
    'fonts/arial.ttf', 'BG.mp3'];

  // The pixels come from a WebGL texture read back, never through a 2D
  // canvas: a 2D canvas keeps its pixels premultiplied, so every engine loses
  // the colour where alpha is low (some by far). Each worker first decodes a
  // small picture of low alphas whose pixels it knows; where its engine gives
  // them back other than exactly, or has no WebGL in workers, it answers
  // `inexact` and the page leaves every picture to the module's own decoder.
  function decodeWorkerMain() {
    const PROBE = 'iVBORw0KGgoAAAANSUhEUgAAAAQAAAACCAYAAAB/qH1jAAAAKElEQVR42mP4z8DAwHVCjvFEipEAIxOzPEODg0LDfyAAijP4RiSzAgChjgntrFE8mQAAAABJRU5ErkJggg==';
    const PROBE_PIXELS = [255, 0, 0, 0, 10, 200, 30, 1, 200, 100, 50, 16, 1, 2, 3, 31, 128, 64, 32, 128, 255, 255, 255, 255,
      0, 0, 0, 0, 77, 88, 99, 5];
    let gl = null;

    async function decode(bytes) {
      const bitmap = await createImageBitmap(new Blob([bytes], { type: 'image/png' }), {
        premultiplyAlpha: 'none',
        colorSpaceConversion: 'none',
      });
      const { width, height } = bitmap;
      try {
        if (width > gl.maxSize || height > gl.maxSize) throw new Error(width + 'x' + height + ' is over the texture limit');
        gl.context.texImage2D(gl.context.TEXTURE_2D, 0, gl.context.RGBA, gl.context.RGBA, gl.context.UNSIGNED_BYTE, bitmap);
        const pixels = new Uint8ClampedArray(width * height * 4);
        gl.context.readPixels(0, 0, width, height, gl.context.RGBA, gl.context.UNSIGNED_BYTE, new Uint8Array(pixels.buffer));
        return { width, height, pixels };
      } finally {
        bitmap.close();
      }
    }

    // The worker's WebGL, its texture bound as the framebuffer's colour, and
    // whether it decodes the probe exactly.
    async function checkExact() {
      const context = new OffscreenCanvas(1, 1).getContext('webgl', { premultipliedAlpha: false, antialias: false });
      self.postMessage({ ready: true });
      if (!context) return 'no WebGL in workers';
      context.pixelStorei(context.UNPACK_PREMULTIPLY_ALPHA_WEBGL, false);
      context.pixelStorei(context.UNPACK_COLORSPACE_CONVERSION_WEBGL, context.NONE);
      context.pixelStorei(context.UNPACK_FLIP_Y_WEBGL, false);
      context.pixelStorei(context.PACK_ALIGNMENT, 1);
      context.bindTexture(context.TEXTURE_2D, context.createTexture());
      const framebuffer = context.createFramebuffer();
      context.bindFramebuffer(context.FRAMEBUFFER, framebuffer);
      gl = { context, maxSize: context.getParameter(context.MAX_TEXTURE_SIZE) };
      const probe = Uint8Array.from(atob(PROBE), (c) => c.charCodeAt(0));
      const bitmap = await createImageBitmap(new Blob([probe], { type: 'image/png' }), { premultiplyAlpha: 'none', colorSpaceConversion: 'none' });
      context.texImage2D(context.TEXTURE_2D, 0, context.RGBA, context.RGBA, context.UNSIGNED_BYTE, bitmap);
      bitmap.close();
      context.framebufferTexture2D(context.FRAMEBUFFER, context.COLOR_ATTACHMENT0, context.TEXTURE_2D, context.getParameter(context.TEXTURE_BINDING_2D), 0);
      if (context.checkFramebufferStatus(context.FRAMEBUFFER) !== context.FRAMEBUFFER_COMPLETE) return 'no readable texture';
      const { pixels } = await decode(probe);
      return pixels.every((v, i) => v === PROBE_PIXELS[i]) ? '' : 'the probe picture comes back changed';
    }

    // The context is made as the worker starts, and the page told: the first
    // WebGL context of a browser's life holds the thread that makes it for as
    // long as the GPU's side takes to start.
    const verdict = checkExact().catch((e) => {
      self.postMessage({ ready: true });
      return String(e.message || e);
    });
    self.onmessage = async (event) => {
      const { id, bytes } = event.data;
      try {
        const inexact = await verdict;
        if (inexact) return self.postMessage({ id, inexact });
        const { width, height, pixels } = await decode(bytes);
        self.postMessage({ id, width, height, pixels }, [pixels.buffer]);
      } catch (e) {
        self.postMessage({ id, failed: String(e.message || e) });
      }
    };
  }

  const pictureKey = (bytes) => {
    const n = bytes.length;
    if (n < 16) return '';
    const crc = ((bytes[n - 16] << 24) | (bytes[n - 15] << 16) | (bytes[n - 14] << 8) | bytes[n - 13]) >>> 0;
    return n + ':' + crc;
  };

  // Four bytes a step where both lie on a word's edge, as the module's and the
  // fetched bytes do: a picture is up to megabytes, compared as the module
  // takes its pixels.
  function samePictureBytes(a, b) {
    if (a.length !== b.length) return false;
    let from = 0;
    if (a.byteOffset % 4 === 0 && b.byteOffset % 4 === 0) {
      const words = a.length >> 2;
      const wa = new Int32Array(a.buffer, a.byteOffset, words), wb = new Int32Array(b.buffer, b.byteOffset, words);
      for (let i = 0; i < words; ++i) if (wa[i] !== wb[i]) return false;
      from = words << 2;
    }
    for (let i = from; i < a.length; ++i) if (a[i] !== b[i]) return false;
    return true;
  }

  // aheadBytes: the pixel bytes decoded and not yet taken that the workers stop at.
  function pictureDecoder(aheadBytes) {
    const canDecode = typeof Worker === 'function' && typeof OffscreenCanvas === 'function' &&
      typeof createImageBitmap === 'function' && typeof Blob === 'function';
    const entries = new Map(); // key -> [{ bytes, state: 'pending'|'ready', width, height, pixels }]
    const queue = [];
    const workers = [];
    // inexact: why the browser's decoder is not used (its pixels would differ).
    const stats = { browser: 0, module: 0, failed: 0, inexact: null };
    let ahead = 0, nextId = 1, sorted = true;
    let lastReady = null; // the entry state() last found ready, with where its bytes were
    const waiting = new Map();
    let workerReady = () => {};
    // Once a worker has made its WebGL context (or found it has none).
    const ready = new Promise((resolve) => (workerReady = resolve));
    if (canDecode) {
      try {
        const url = URL.createObjectURL(new Blob(['(' + decodeWorkerMain.toString() + ')()'], { type: 'text/javascript' }));
        const count = Math.max(1, Math.min(4, (navigator.hardwareConcurrency || 2) - 1));
        for (let i = 0; i < count; ++i) {
          const worker = new Worker(url);
          worker.busy = null;
          worker.onmessage = (event) => (event.data.ready ? workerReady() : finished(worker, event.data));
          worker.onerror = () => {
            workerReady();
            finished(worker, { id: worker.busy && worker.busy.id, failed: 'worker error' });
          };
          workers.push(worker);
        }
      } catch (e) {
        workers.length = 0;
      }
    }

    // The engine cannot decode exactly: every picture is the module's.
    function leaveToModule(reason) {
      stats.inexact = reason;
      for (const w of workers) w.terminate();
      workers.length = 0;
      queue.length = 0;
      entries.clear();
      for (const resolve of [...waiting.values()]) resolve();
    }

    function finished(worker, data) {
      if (data.inexact) return leaveToModule(data.inexact);
      const entry = worker.busy;
      worker.busy = null;
      if (entry && entry.id === data.id) {
        if (data.failed || !data.pixels) {
          drop(entry);
          stats.failed += 1;
        } else if (entry.state === 'pending') {
          entry.state = 'ready';
          entry.width = data.width;
          entry.height = data.height;
          entry.pixels = data.pixels;
          ahead += data.pixels.length;
        }
        const resolve = waiting.get(entry);
        if (resolve) resolve();
      }
      pump();
    }

    function drop(entry) {
      const list = entries.get(entry.key);
      if (!list) return;
      const at = list.indexOf(entry);
      if (at >= 0) list.splice(at, 1);
      if (list.length === 0) entries.delete(entry.key);
    }

    // In the module's order, wanted ones first; past the bytes ahead, only the
    // one it waits for.
    const before = (a, b) => (b.wanted ? 1 : 0) - (a.wanted ? 1 : 0) || a.order - b.order;
    // Into its place: hundreds come one by one, and sorting the queue for each
    // would hold a slow CPU while the answers land.
    function enqueue(entry) {
      let low = 0, high = queue.length;
      while (low < high) {
        const mid = (low + high) >> 1;
        if (before(queue[mid], entry) <= 0) low = mid + 1;
        else high = mid;
      }
      queue.splice(low, 0, entry);
    }

    function pump() {
      if (sorted === false) {
        queue.sort(before);
        sorted = true;
      }
      for (const worker of workers) {
        if (worker.busy || queue.length === 0 || (ahead > aheadBytes && !queue[0].wanted)) continue;
        const entry = queue.shift();
        if (entry.state !== 'pending') continue;
        worker.busy = entry;
        worker.postMessage({ id: entry.id, bytes: entry.bytes });
      }
    }

    function find(bytes) {
      const list = entries.get(pictureKey(bytes));
      if (!list) return null;
      return list.find((entry) => samePictureBytes(entry.bytes, bytes)) || null;
    }

    if (workers.length === 0) workerReady();
    const api = {
      stats,
      ready,
      // Queues a picture to decode in `order` (lowest first); a negative order
      // is needed before the game starts, whatever is ahead. Resolves when done.
      add(bytes, order, into = null) {
        if (workers.length === 0) return Promise.resolve();
        const key = pictureKey(bytes);
        const entry = { id: nextId++, key, bytes, order, state: 'pending', wanted: order < 0 };
        if (!entries.has(key)) entries.set(key, []);
        entries.get(key).push(entry);
        enqueue(entry);
        if (into) into.entry = entry;
        const done = new Promise((resolve) => waiting.set(entry, resolve)).then(() => waiting.delete(entry));
        pump();
        return done;
      },
      // For the module: 2 with the size when the pixels are ready, 1 while
      // they are being decoded, 0 when the page has not got them.
      state(bytes, size) {
        lastReady = null;
        const entry = find(bytes);
        if (!entry) return 0;
        if (entry.state !== 'ready') {
          // The module waits for it: next, whatever is ahead.
          if (!entry.wanted) {
            entry.wanted = true;
            sorted = false;
            pump();
          }
          return 1;
        }
        size[0] = entry.width;
        size[1] = entry.height;
        lastReady = { entry, offset: bytes.byteOffset, length: bytes.length };
        return 2;
      },
      // The pixels into the module's memory at `into`; the page forgets them.
      // The module asks for them right after their state, with the same bytes
      // in the same place: the entry found then is taken without comparing
      // the bytes again.
      take(bytes, into) {
        const last = lastReady;
        lastReady = null;
        const same = last && last.offset === bytes.byteOffset && last.length === bytes.length;
        const entry = same ? last.entry : find(bytes);
        if (!entry || entry.state !== 'ready' || entry.pixels.length !== into.length) return false;
        into.set(entry.pixels);
        ahead -= entry.pixels.length;
        drop(entry);
        stats.browser += 1;
        pump();
        return true;
      },
      decodedInModule() {
        stats.module += 1;
      },
      // The pixels the module would be handed for these bytes, or null where
      // it would decode them itself (the tests compare them with the native
      // decoder's).
      async decode(bytes) {
        const queued = {};
        await api.add(bytes, -1, queued);
        const entry = queued.entry;
        if (!entry || entry.state !== 'ready') return null;
        ahead -= entry.pixels.length;
        drop(entry);
        return { width: entry.width, height: entry.height, pixels: new Uint8Array(entry.pixels.buffer) };
      },
    };
    return api;
  }

  // Opened from disk, the browser lets the page read none of its files.
  const fromDisk = 'Glimmer has to be opened from a web server, not from a file. ' +
    "To start one, run scripts/play --web in the game's folder and open the address it prints.";

  // While the WebGL context is lost the canvas shows nothing (black in most
  // browsers): the page's pink with a short word covers it until it is back.
  function coverLostContext() {
    canvas.addEventListener('webglcontextlost', () => {
      if (glimmer.error) return;
      loader.classList.remove('hidden');
      loader.classList.add('waiting');
      message.textContent = 'One moment…';
    });
    canvas.addEventListener('webglcontextrestored', () => {
      if (glimmer.error || !loader.classList.contains('waiting')) return;
      loader.classList.remove('waiting');
      loader.classList.add('hidden');
    });
  }

  // Hundreds of fetches at once hold a slow CPU in bursts (their starts, then
  // their answers landing together), and the frames wait behind them: they
  // start from animation frames, as many a frame as the frames allow (back to
  // a few after a late frame, twice as many after every third frame on time
  // in a row, or after each one where the offline copy answers, with no
  // network to share), and no more are under way at once than that. A hidden
  // page has no animation frames: there a timer stands in for them.
  const FRAME_LATE_MS = 20;
  function fetchesPaced({ first = 6, fewest = 4, most = 256, doubleAfter = 3 } = {}) {
    const waiting = [];
    let perFrame = first, startsLeft = 0, running = 0, last = 0, onTime = 0, scheduled = false;
    function startSome() {
      while (waiting.length && running < perFrame && startsLeft > 0) {
        running += 1;
        startsLeft -= 1;
        waiting.shift()();
      }
      if (waiting.length && !scheduled) {
        scheduled = true;
        if (document.hidden) setTimeout(() => frame(0), 16);
        else requestAnimationFrame(frame);
      }
    }
    function frame(now) {
      scheduled = false;
      if (last && now) {
        onTime = now - last > FRAME_LATE_MS ? 0 : onTime + 1;
        if (onTime === 0) perFrame = fewest;
        else if (onTime % doubleAfter === 0) perFrame = Math.min(most, perFrame * 2);
      }
      last = now;
      startsLeft = perFrame;
      startSome();
    }
    const finished = () => {
      running -= 1;
      startSome();
    };
    return (work) => {
      const started = new Promise((resolve) => waiting.push(resolve)).then(work);
      started.then(finished, finished);
      startSome();
      return started;
    };
  }

  // Work that would hold a slow CPU past a frame goes in slices: after each
  // SLICE_MS the browser has its turn (a frame, an event) before the next.
  const SLICE_MS = 4;
  function browserTurn() {
    return new Promise((resolve) => {
      const channel = new MessageChannel();
      channel.port1.onmessage = () => resolve();
      channel.port2.postMessage(null);
    });
  }

  async function inSlices(items, each) {
    let begun = performance.now();
    for (const item of items) {
      if (performance.now() - begun >= SLICE_MS) {
        await browserTurn();
        begun = performance.now();
      }
      each(item);
    }
  }

  // How long the page waits for a picture worker's context before it makes its own.
  const WORKER_CONTEXT_MS = 2000;

  async function start() {
    if (location.protocol === 'file:') {
      glimmer.error = 'opened from a file: needs a web server';
      return show(fromDisk);
    }
    if (typeof WebAssembly !== 'object' || typeof WebAssembly.instantiate !== 'function')
      return show('Glimmer needs a browser with WebAssembly. Please update your browser.');
    const params = new URLSearchParams(location.search);
    const script = params.get('script');
    let scriptUrl = null;
    if (script) {
      // A script from elsewhere is refused before anything is fetched.
      try {
        scriptUrl = sameOriginScript(script);
      } catch (e) {
        show(e.message);
        return endScript(e.message, 1);
      }
    }
    const listed = loadListing();
    listed.catch(() => {});
    // A scripted run's frames follow each other without the page's events in
    // between, so no picture decoded on the way could reach them: it starts
    // once every picture is decoded. The game starts with the loading
    // screen's, and takes the others as they come.
    const pictures = (glimmer.pictures = pictureDecoder(script ? Infinity : PICTURES_AHEAD_BYTES));
    // The check for a new build asks the server while the files come from
    // the offline copy (the worker answers from its own build's files until it
    // is told to give way): the module does not start before it is answered.
    const newBuild = takeNewBuild();
    // The sound glue is a file of its own, loaded before this one.
    if (!glimmer.audio) failStart('The game could not be loaded', await scriptProblem('audio_glue.js'));
    let scriptText = null;
    if (scriptUrl) {
      scriptText = fetchScript(script, scriptUrl);
      scriptText.catch(() => {});
    }
    const { text: listingText, listing } = await listed;
    await browserTurn();
    const wasmSize = Number(document.documentElement.dataset.wasmBytes) || 1500000;
    const total = wasmSize + listing.reduce((sum, entry) => sum + entry.bytes, 0);
    let received = 0;
    const count = (n) => progress((received += n), total);

    const wasm = loadModule(count);
    wasm.catch(() => {}); // a failure is the page's message once WebGL is there
    const files = new Map();
    await browserTurn();
    const firstScreen = [];
    const fromCopy = 'serviceWorker' in navigator && !!navigator.serviceWorker.controller;
    const inTurn = fetchesPaced({ doubleAfter: fromCopy ? 1 : 3 });
    const assets = Promise.all(
      listing.map((entry, order) =>
        inTurn(() => fetchBytes('assets/' + entry.name.split('/').map(encodeURIComponent).join('/'), count, entry.bytes))
          .then((bytes) => {
            files.set(entry.name, bytes);
            if (!/\.png$/i.test(entry.name)) return;
            const first = FIRST_SCREEN.includes(entry.name);
            const decoded = pictures.add(bytes, first ? -1 : order);
            if (first || script) firstScreen.push(decoded);
          })
          .catch((e) => {
            glimmer.assetErrors.push(entry.name);
            console.warn('glimmer: asset missing: ' + entry.name + ' (' + e.message + ')');
          })
      )
    );
    // WebGL is tested while the files come, in a task of its own, once a
    // picture worker has made its context: the first context of a browser's
    // life waits for the GPU's side to start (a tenth of a second or more on
    // a tablet), and the page's own is then made at once.
    await Promise.race([pictures.ready, new Promise((resolve) => setTimeout(resolve, WORKER_CONTEXT_MS))]);
    await browserTurn();
    if (!hasWebGL()) return show(noWebGL);
    const [compiled] = await Promise.all([wasm, assets, loadModuleCode()]);
    files.set('manifest.txt', new TextEncoder().encode(listingText));
    const sounds = listing.filter(isEffect).filter((e) => files.has(e.name));
    const decoding = [];
    await inSlices(sounds, (e) => decoding.push(glimmer.audio.decodeAhead([{ key: assetPath(e.name), bytes: files.get(e.name) }])));
    const decoded = Promise.all(decoding);

    const args = [];
    let scriptLines = null;
    if (script) {
      try {
        scriptLines = await scriptText;
      } catch (e) {
        return endScript(e.message, 1);
      }
      args.push('--headless', '--script', '/script.txt', '--seed', params.get('seed') || '1');
      if (params.get('stats')) args.push('--stats');
      if (params.get('strict-assets')) args.push('--strict-assets');
    }
    if (await newBuild) return;
    const module = await createModule(compiled);
    glimmer.module = module;
    await browserTurn();
    await inSlices(files, ([name, bytes]) => writeFile(module.FS, assetPath(name), bytes));
    if (scriptLines !== null) module.FS.writeFile('/script.txt', scriptLines);
    glimmer.dump = () => module.UTF8ToString(module._glimmer_dump(module.glimmerPage || 0));
    glimmer.readFile = (path) => {
      try {
        return module.FS.readFile(path);
      } catch (e) {
        return null;
      }
    };
    await decoded;
    await Promise.all(firstScreen);
    // The music decodes while the game starts: the title asks for it first.
    const music = listing.filter((e) => e.kind === 'sound' && !isEffect(e) && files.has(e.name));
    glimmer.audio.decodeAhead(music.map((e) => ({ key: assetPath(e.name), bytes: files.get(e.name) })));
    glimmer.firstScreen = FIRST_SCREEN;
    watchVisibility(module);
    coverLostContext();
    await browserTurn();
    loader.classList.toggle('hidden', !!script);
    module.callMain(args);
  }

  // A scripted run that cannot start ends as the runner would, with its reason.
  function endScript(reason, exitCode) {
    glimmer.error = reason;
    glimmer.exitCode = exitCode;
    glimmer.done = true;
    console.warn('glimmer: ' + reason);
  }

  // The module over the code compiled above; the runtime's own abort becomes the
  // page's message.
  async function createModule(compiled) {
    try {
      return await window.createGlimmer({
        canvas,
        instantiateWasm(imports, receive) {
          WebAssembly.instantiate(compiled, imports).then(
            (instance) => receive(instance, compiled),
            (e) => fail(new StartFailure('The game could not start', String(e.message || e)))
          );
          return {};
        },
        onAbort: (what) => fail(new StartFailure('The game stopped', String(what))),
        print: keepLog,
        printErr: keepLog,
      });
    } catch (e) {
      failStart('The game could not start', String(e.message || e));
    }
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
    // The file system keeps the fetched bytes themselves (nothing writes to
    // them): no copy of the whole package.
    FS.writeFile(path, bytes, { canOwn: true });
  }

  // Hidden, the page is an app in the background: the clock and the sound stop.
  function watchVisibility(module) {
    let hidden = false;
    const set = (now) => {
      if (now === hidden) return;
      hidden = now;
      module._glimmer_page_hidden(module.glimmerPage || 0, now ? 1 : 0);
    };
    document.addEventListener('visibilitychange', () => set(document.visibilityState === 'hidden'));
    window.addEventListener('pagehide', () => set(true));
    window.addEventListener('pageshow', () => set(document.visibilityState === 'hidden'));
  }

  // No zoom by pinch or double tap, no scroll, no long-press menu or selection.
  // A touch event is cancelled only where it can be: the browser refuses (and
  // complains) for one that is not cancelable, in the middle of a scroll say.
  for (const type of ['gesturestart', 'dblclick', 'contextmenu', 'selectstart']) {
    document.addEventListener(type, (e) => e.preventDefault());
  }
  for (const type of ['touchstart', 'touchmove', 'touchend']) {
    document.addEventListener(type, (e) => e.cancelable && e.preventDefault(), { passive: false });
  }

  function fail(e) {
    if (fail.shown) return;
    fail.shown = true;
    const detail = e instanceof StartFailure ? e.detail : String(e.message || e);
    glimmer.error = glimmer.error || detail;
    console.warn('glimmer: ' + detail);
    show((e instanceof StartFailure ? e.what : 'Glimmer could not start') + '. ' + reload);
    if (new URLSearchParams(location.search).get('script') && !glimmer.done) endScript(glimmer.error, 1);
  }

  start().catch(fail);
})();
