// The game's sound in the browser, all of it through one AudioContext.
//
// Every sound is known by one key, the path the module reads it from
// ("/assets/Soap.mp3"): the page decodes the short sounds ahead under it
// (decodeAhead), so the game learns an effect's length when it first asks and
// the first play of each sounds. Effects are AudioBufferSourceNodes, each with
// its own gain. The music is a decoded buffer too, looping sample by sample over
// the whole buffer, through the music's own gain node: its volume is a gain, so
// volume 0 is silence in every browser (a media element's volume cannot be set
// on some phones).
//
// Browsers let a page make sound only once the context has been resumed inside
// an event that counts as the user's activation: a finger's touchend or a
// touch's pointerup (never touchstart or pointerdown), a click, a key. Each such
// event tries again until the context runs; `unlocked` turns true only once it
// does. Sounds the game starts before then wait in the suspended context and are
// heard from their start when it runs, so the tap that unlocks sound is heard.
//
// The AudioContext itself is made at the first touch (making one costs a
// tablet's CPU tens of milliseconds, which the launch cannot spare): until then
// sounds decode in an OfflineAudioContext, and what the game plays waits for it.
//
// Every call the game makes is kept in `calls` (the last 2000), for tests.
(function () {
  'use strict';
  const LENGTH_UNKNOWN = -1;
  const UNUSABLE = -2;
  const CALLS_KEPT = 2000;
  // A one-shot asked for while the context could not run is still heard when it
  // starts running if it was asked this recently (ms) before the resume that
  // started it: the tap that unlocks sound, however long the sound server takes
  // to open (a second or more for some); older ones are dropped, not heard all
  // at once.
  const STALE_MS = 1000;

  const audio = {
    context: null,
    buffers: new Map(), // key -> AudioBuffer
    decoding: new Map(), // key -> Promise of the AudioBuffer (or null)
    unusable: new Set(), // keys the browser could not decode
    promised: new Set(), // keys the game was told would play before they were decoded
    effects: new Map(), // id -> { key, loop, volume, source, gain, startedAt, offset }
    effectsPaused: false,
    effectsVolume: 1,
    music: null, // { key, loop, paused, buffer, source, startedAt, offset }
    musicGain: null,
    musicVolume: 1,
    pageHidden: false,
    unlocked: false,
    calls: [],

    record(op, fields) {
      this.calls.push(Object.assign({ op, t: performance.now() }, fields || {}));
      if (this.calls.length > CALLS_KEPT) this.calls.splice(0, this.calls.length - CALLS_KEPT);
    },

    hasAudio() {
      return !!(window.AudioContext || window.webkitAudioContext);
    },

    // Made inside the player's first activation (onActivation); what the game
    // asked to play before then starts in it.
    ensureContext() {
      if (this.context) return this.context;
      const Context = window.AudioContext || window.webkitAudioContext;
      if (!Context) return null;
      const context = (this.context = new Context());
      this.musicGain = context.createGain();
      this.musicGain.gain.value = this.musicVolume;
      this.musicGain.connect(context.destination);
      context.addEventListener('statechange', () => this.onContextState());
      this.dropStale();
      for (const [id, effect] of [...this.effects]) {
        if (!effect.source && this.buffers.has(effect.key)) this.startEffect(id, effect);
      }
      this.applyMusicState();
      return context;
    },

    // Where sounds decode: the context once it exists, before that an offline one.
    decoder() {
      if (this.context) return this.context;
      if (!this.offline) {
        const Offline = window.OfflineAudioContext || window.webkitOfflineAudioContext;
        if (!Offline) return this.ensureContext();
        this.offline = new Offline(1, 1, 44100);
      }
      return this.offline;
    },

    // --- decoding ---------------------------------------------------------------

    // Decodes one sound under its key, once; resolves to its buffer, or null when
    // the browser cannot decode it.
    decode(key, bytes) {
      if (this.buffers.has(key)) return Promise.resolve(this.buffers.get(key));
      if (this.decoding.has(key)) return this.decoding.get(key);
      const context = this.hasAudio() ? this.decoder() : null;
      if (!context) return Promise.resolve(null);
      const copy = bytes.slice().buffer; // the browser takes the bytes it decodes
      const decoded = new Promise((resolve, reject) => {
        // The callback form is the one every browser has; the promise form is not.
        const promise = context.decodeAudioData(copy, resolve, reject);
        if (promise && promise.catch) promise.catch(reject);
      })
        .then((buffer) => {
          this.buffers.set(key, buffer);
          return buffer;
        })
        .catch(() => {
          this.unusable.add(key);
          // The game judges every sound before it comes here and names the
          // ones it refuses; one it let through that the browser still cannot
          // decode is named here, once, if the game was told it would play.
          if (this.promised.has(key)) {
            console.error('cannot load asset "' + key.replace(/^\/assets\//, '') + '": the browser cannot decode it');
          }
          return null;
        })
        .finally(() => this.decoding.delete(key));
      this.decoding.set(key, decoded);
      return decoded;
    },

    // Decodes these sounds ({key, bytes}) ahead of the game; resolves when all
    // are done, whether or not each could be decoded.
    decodeAhead(sounds) {
      return Promise.all(sounds.map(({ key, bytes }) => this.decode(key, bytes)));
    },

    effectLength(key, bytes) {
      if (this.buffers.has(key)) return this.buffers.get(key).duration;
      if (this.unusable.has(key)) return UNUSABLE;
      // Not decoded ahead: decode now; the game treats its length as unknown,
      // and an effect played meanwhile starts once it is decoded.
      this.promised.add(key);
      this.decode(key, bytes);
      return LENGTH_UNKNOWN;
    },

    // --- effects ----------------------------------------------------------------

    playEffect(id, key, loop, volume) {
      this.record('playEffect', { id, path: key, loop, volume });
      if (!this.hasAudio()) return;
      this.dropStale();
      const effect = { key, loop, volume, source: null, gain: null, startedAt: 0, offset: 0, askedAt: performance.now() };
      this.effects.set(id, effect);
      if (this.buffers.has(key)) return this.startEffect(id, effect);
      const decoding = this.decoding.get(key);
      if (!decoding) return this.effects.delete(id); // unusable: silent, as the game expects
      decoding.then((buffer) => {
        if (!buffer) return this.effects.delete(id);
        if (this.effects.get(id) === effect) this.startEffect(id, effect);
      });
    },

    startEffect(id, effect) {
      if (this.effectsPaused) return; // starts when resumed
      const context = this.context;
      if (!context) return; // starts when the context is made
      const buffer = this.buffers.get(effect.key);
      const source = context.createBufferSource();
      source.buffer = buffer;
      source.loop = effect.loop;
      const gain = context.createGain();
      gain.gain.value = effect.volume;
      source.connect(gain).connect(context.destination);
      source.onended = () => {
        if (this.effects.get(id) === effect && effect.source === source) this.effects.delete(id);
      };
      effect.source = source;
      effect.gain = gain;
      effect.startedAt = context.currentTime - effect.offset;
      if (context.state === 'running') effect.heard = true;
      source.start(0, effect.loop ? effect.offset % buffer.duration : effect.offset);
    },

    // One-shots that have waited too long for a context that never ran since:
    // asked more than STALE_MS before `now`.
    dropStale(now = performance.now()) {
      for (const [id, effect] of [...this.effects]) {
        if (effect.loop || effect.heard || now - effect.askedAt < STALE_MS) continue;
        this.effects.delete(id);
        this.holdEffect(effect);
      }
    },

    // Stops an effect's source, keeping where it was for a resume.
    holdEffect(effect) {
      if (!effect.source) return;
      effect.offset = this.context.currentTime - effect.startedAt;
      const source = effect.source;
      effect.source = null;
      source.onended = null;
      try {
        source.stop();
      } catch (e) {
        /* already ended */
      }
    },

    stopEffect(id) {
      this.record('stopEffect', { id });
      const effect = this.effects.get(id);
      if (!effect) return;
      this.effects.delete(id);
      this.holdEffect(effect);
    },

    pauseEffects(paused) {
      this.record(paused ? 'pauseEffects' : 'resumeEffects');
      if (paused === this.effectsPaused) return;
      this.effectsPaused = paused;
      for (const [id, effect] of [...this.effects]) {
        if (paused) {
          this.holdEffect(effect);
        } else if (!effect.source && this.buffers.has(effect.key)) {
          const length = this.buffers.get(effect.key).duration;
          if (effect.loop || effect.offset < length) this.startEffect(id, effect);
          else this.effects.delete(id);
        }
      }
    },

    setEffectsVolume(volume) {
      this.record('setEffectsVolume', { volume });
      this.effectsVolume = volume;
      for (const effect of this.effects.values()) {
        effect.volume = volume;
        if (effect.gain) effect.gain.gain.value = volume;
      }
    },

    // --- music ------------------------------------------------------------------

    playMusic(key, bytes, loop) {
      this.record('playMusic', { path: key, loop });
      this.stopMusic(true);
      if (this.unusable.has(key) || !this.hasAudio()) return false;
      const music = { key, loop, paused: false, buffer: null, source: null, startedAt: 0, offset: 0 };
      this.music = music;
      if (!this.buffers.has(key)) this.promised.add(key);
      this.decode(key, bytes).then((buffer) => {
        if (this.music !== music) return;
        if (!buffer) {
          this.music = null;
          return;
        }
        music.buffer = buffer;
        this.applyMusicState();
      });
      return true;
    },

    stopMusic(quiet) {
      if (!quiet) this.record('stopMusic');
      if (!this.music) return;
      this.holdMusic();
      this.music = null;
    },

    pauseMusic(paused) {
      this.record(paused ? 'pauseMusic' : 'resumeMusic');
      if (this.music) this.music.paused = paused;
      this.applyMusicState();
    },

    setMusicVolume(volume) {
      this.record('setMusicVolume', { volume });
      this.musicVolume = volume;
      if (this.musicGain) this.musicGain.gain.value = volume;
    },

    // The music plays while the game wants it and it is decoded; a suspended
    // context (locked, or the page hidden) holds it where it is.
    applyMusicState() {
      const music = this.music;
      if (!music || !music.buffer) return;
      if (music.paused) return this.holdMusic();
      if (music.source) return;
      const context = this.context;
      if (!context) return; // starts when the context is made
      const source = context.createBufferSource();
      source.buffer = music.buffer;
      // The loop runs over the whole buffer, sample for sample: no gap, no seam.
      source.loop = music.loop;
      source.loopStart = 0;
      source.loopEnd = music.buffer.duration;
      source.connect(this.musicGain);
      source.onended = () => {
        if (this.music === music && music.source === source) {
          music.source = null;
          if (!music.loop) this.music = null;
        }
      };
      music.source = source;
      const offset = music.loop ? music.offset % music.buffer.duration : Math.min(music.offset, music.buffer.duration);
      music.startedAt = context.currentTime - offset;
      source.start(0, offset);
    },

    holdMusic() {
      const music = this.music;
      if (!music || !music.source) return;
      music.offset = this.context.currentTime - music.startedAt;
      const source = music.source;
      music.source = null;
      source.onended = null;
      try {
        source.stop();
      } catch (e) {
        /* already ended */
      }
    },

    // --- the page and the unlock ------------------------------------------------

    setPageHidden(hidden) {
      this.record(hidden ? 'pageHidden' : 'pageShown');
      this.pageHidden = hidden;
      this.applyContextState();
    },

    // The context runs while the page shows, once sound has been unlocked.
    applyContextState() {
      const context = this.context;
      if (!context) return;
      if (this.pageHidden) {
        if (context.state === 'running') context.suspend().catch(() => {});
      } else if (this.unlocked && context.state !== 'running') {
        this.resume();
      }
    },

    resume() {
      const context = this.context;
      let resumed;
      try {
        resumed = context.resume();
      } catch (e) {
        return;
      }
      this.resumedAt = performance.now();
      if (resumed && resumed.then) resumed.then(() => this.onContextState(), () => {});
    },

    onContextState() {
      const context = this.context;
      if (!context || context.state !== 'running') return;
      this.dropStale(this.resumedAt || performance.now());
      for (const effect of this.effects.values()) effect.heard = true;
      if (!this.unlocked) {
        this.unlocked = true;
        this.record('unlock');
      }
      if (this.pageHidden) context.suspend().catch(() => {});
    },

    // Inside an activation-triggering event: the one moment a locked context
    // may be resumed. Tried on every such event until the context runs.
    onActivation() {
      if (this.pageHidden) return;
      const context = this.ensureContext();
      if (!context || context.state === 'running') return;
      if (!window.AudioContext && window.webkitAudioContext) this.playSilence();
      this.resume();
    },

    // Older iOS lets a context sound only once a source has started inside the
    // gesture: a silent sample does it.
    playSilence() {
      const context = this.context;
      const source = context.createBufferSource();
      source.buffer = context.createBuffer(1, 1, context.sampleRate);
      source.connect(context.destination);
      source.start(0);
    },

    // The state tests look at.
    state() {
      const music = this.music;
      const running = !!this.context && this.context.state === 'running';
      return {
        unlocked: this.unlocked,
        context: this.context ? this.context.state : 'none',
        effectsPlaying: [...this.effects.values()].filter((e) => e.source).map((e) => e.key),
        music: music
          ? {
              path: music.key,
              playing: running && !!music.source,
              volume: this.musicGain ? this.musicGain.gain.value : this.musicVolume,
              loop: music.loop,
            }
          : null,
      };
    },
  };

  // The events that count as the user's activation. A touch's pointerup counts,
  // a mouse's does not (its mousedown and click do); pointerdown and touchstart
  // never. Captured, so it happens before the game sees the same event; passive,
  // so the event is not taken from the game.
  const activation = (event) => {
    if (event.type === 'pointerup' && event.pointerType === 'mouse') return;
    if (event.type === 'keydown' && event.key === 'Escape') return;
    audio.onActivation();
  };
  for (const type of ['touchend', 'pointerup', 'mousedown', 'click', 'keydown']) {
    window.addEventListener(type, activation, { capture: true, passive: true });
  }
  // The context is made as the first finger lands (or the mouse presses), so
  // that the lift that follows only has to resume it.
  const firstTouch = () => {
    if (!audio.pageHidden) audio.ensureContext();
  };
  for (const type of ['touchstart', 'pointerdown']) {
    window.addEventListener(type, firstTouch, { capture: true, passive: true });
  }

  window.GlimmerAudio = audio;
})();
