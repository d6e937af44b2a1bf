// The game's sound in the browser. Effects are AudioBuffers played through one
// AudioContext, each with its own gain; the page decodes the short sounds ahead
// (decodeAhead) so that the game learns an effect's length when it first asks.
// Music streams from a media element that loops by itself. Browsers start sound
// only after a user gesture: the first touch, click or key resumes the context
// and starts the music the game asked for, and still reaches the game.
// Every call the game makes is kept in `calls` (the last 2000), for tests.
(function () {
  'use strict';
  const LENGTH_UNKNOWN = -1;
  const UNUSABLE = -2;

  const audio = {
    context: null,
    buffers: new Map(), // path -> AudioBuffer
    unusable: new Set(), // paths the browser could not decode
    effects: new Map(), // id -> { source, gain, path, loop }
    effectsPaused: false,
    music: null, // { element, url, path, loop, wanted, paused, volume }
    musicVolume: 1,
    pageHidden: false,
    unlocked: false,
    calls: [],

    record(op, fields) {
      this.calls.push(Object.assign({ op, t: performance.now() }, fields || {}));
      if (this.calls.length > 2000) this.calls.splice(0, this.calls.length - 2000);
    },

    ensureContext() {
      if (!this.context) {
        const Context = window.AudioContext || window.webkitAudioContext;
        if (Context) this.context = new Context();
      }
      return this.context;
    },

    // Decodes these sounds ({path, bytes}) ahead of the game; resolves when all
    // are done, whether or not each could be decoded.
    decodeAhead(sounds) {
      const context = this.ensureContext();
      if (!context) return Promise.resolve();
      return Promise.all(
        sounds.map(({ path, bytes }) =>
          context
            .decodeAudioData(bytes.slice().buffer)
            .then((buffer) => this.buffers.set(path, buffer))
            .catch(() => {
              this.unusable.add(path);
              console.warn('glimmer: cannot decode sound ' + path);
            })
        )
      );
    },

    effectLength(path, bytes) {
      if (this.buffers.has(path)) return this.buffers.get(path).duration;
      if (this.unusable.has(path)) return UNUSABLE;
      // Not decoded ahead: decode now; the game treats its length as unknown.
      this.decodeAhead([{ path, bytes: bytes.slice() }]);
      return LENGTH_UNKNOWN;
    },

    playEffect(id, path, loop, volume) {
      this.record('playEffect', { id, path, loop, volume });
      const context = this.context;
      const buffer = this.buffers.get(path);
      if (!context || !buffer) return;
      const source = context.createBufferSource();
      source.buffer = buffer;
      source.loop = loop;
      const gain = context.createGain();
      gain.gain.value = volume;
      source.connect(gain).connect(context.destination);
      source.onended = () => {
        if (this.effects.get(id) && this.effects.get(id).source === source) this.effects.delete(id);
      };
      this.effects.set(id, { source, gain, path, loop });
      source.start();
    },

    stopEffect(id) {
      this.record('stopEffect', { id });
      const effect = this.effects.get(id);
      if (!effect) return;
      this.effects.delete(id);
      try {
        effect.source.stop();
      } catch (e) {
        /* never started */
      }
    },

    pauseEffects(paused) {
      this.record(paused ? 'pauseEffects' : 'resumeEffects');
      this.effectsPaused = paused;
      this.applyContextState();
    },

    setEffectsVolume(volume) {
      this.record('setEffectsVolume', { volume });
      for (const effect of this.effects.values()) effect.gain.gain.value = volume;
    },

    playMusic(path, bytes, loop) {
      this.record('playMusic', { path, loop });
      this.stopMusic(true);
      const url = URL.createObjectURL(new Blob([bytes.slice()], { type: 'audio/mpeg' }));
      const element = new Audio();
      element.src = url;
      element.loop = loop;
      element.preload = 'auto';
      element.volume = this.musicVolume;
      this.music = { element, url, path, loop, paused: false };
      this.applyMusicState();
      return true;
    },

    stopMusic(quiet) {
      if (!quiet) this.record('stopMusic');
      if (!this.music) return;
      this.music.element.pause();
      URL.revokeObjectURL(this.music.url);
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
      if (this.music) this.music.element.volume = volume;
    },

    setPageHidden(hidden) {
      this.record(hidden ? 'pageHidden' : 'pageShown');
      this.pageHidden = hidden;
      this.applyContextState();
      this.applyMusicState();
    },

    // What is heard follows what the game asked, the page's visibility and the unlock.
    applyContextState() {
      const context = this.context;
      if (!context) return;
      const run = this.unlocked && !this.pageHidden && !this.effectsPaused;
      if (run && context.state !== 'running') context.resume().catch(() => {});
      if (!run && context.state === 'running') context.suspend().catch(() => {});
    },

    applyMusicState() {
      const music = this.music;
      if (!music) return;
      const audible = this.unlocked && !this.pageHidden && !music.paused;
      if (audible && music.element.paused) music.element.play().catch(() => {});
      if (!audible && !music.element.paused) music.element.pause();
    },

    // The state tests look at.
    state() {
      const music = this.music;
      return {
        unlocked: this.unlocked,
        context: this.context ? this.context.state : 'none',
        effectsPlaying: [...this.effects.values()].map((e) => e.path),
        music: music
          ? { path: music.path, playing: !music.element.paused, volume: music.element.volume, loop: music.loop }
          : null,
      };
    },

    unlock() {
      if (this.unlocked) return;
      this.unlocked = true;
      this.record('unlock');
      this.ensureContext();
      this.applyContextState();
      this.applyMusicState();
    },
  };

  // The first gesture unlocks sound; capture, so it happens before the game sees
  // the same touch, and passive, so the touch is not taken from the game.
  const unlock = () => audio.unlock();
  for (const type of ['pointerdown', 'touchstart', 'touchend', 'mousedown', 'keydown']) {
    window.addEventListener(type, unlock, { capture: true, passive: true });
  }

  window.GlimmerAudio = audio;
})();
