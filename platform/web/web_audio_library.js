// The audio device's entry points (web_audio_device.cpp) as an emscripten
// library: each hands its call to the page's sound glue, window.GlimmerAudio
// (audio_glue.js), which the page loads before the module.
mergeInto(LibraryManager.library, {
  glimmer_audio_effect_length: function (path, bytes, size) {
    return window.GlimmerAudio.effectLength(UTF8ToString(path), HEAPU8.subarray(bytes, bytes + size));
  },
  glimmer_audio_play_effect: function (id, path, loop, volume) {
    window.GlimmerAudio.playEffect(id, UTF8ToString(path), loop !== 0, volume);
  },
  glimmer_audio_stop_effect: function (id) {
    window.GlimmerAudio.stopEffect(id);
  },
  glimmer_audio_pause_effects: function (paused) {
    window.GlimmerAudio.pauseEffects(paused !== 0);
  },
  glimmer_audio_effects_volume: function (volume) {
    window.GlimmerAudio.setEffectsVolume(volume);
  },
  glimmer_audio_play_music: function (path, bytes, size, loop) {
    return window.GlimmerAudio.playMusic(UTF8ToString(path), HEAPU8.subarray(bytes, bytes + size), loop !== 0) ? 1 : 0;
  },
  glimmer_audio_stop_music: function () {
    window.GlimmerAudio.stopMusic();
  },
  glimmer_audio_pause_music: function (paused) {
    window.GlimmerAudio.pauseMusic(paused !== 0);
  },
  glimmer_audio_music_volume: function (volume) {
    window.GlimmerAudio.setMusicVolume(volume);
  },
  glimmer_audio_page_hidden: function (hidden) {
    window.GlimmerAudio.setPageHidden(hidden !== 0);
  },
});
