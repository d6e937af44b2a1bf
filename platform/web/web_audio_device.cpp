#include "platform/web/web_audio_device.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <utility>

#include "platform/engine/devices/sound_check.h"

// The glue's entry points (web_audio_library.js, then audio_glue.js).
extern "C" {
// C linkage keeps these names unmangled, so that they match the names the JavaScript library
// defines.
double glimmer_audio_effect_length(const char* path, const uint8_t* bytes, int size);
void glimmer_audio_play_effect(unsigned id, const char* path, int loop, float volume);
void glimmer_audio_stop_effect(unsigned id);
void glimmer_audio_pause_effects(int paused);
void glimmer_audio_effects_volume(float volume);
int glimmer_audio_play_music(const char* path, const uint8_t* bytes, int size, int loop);
void glimmer_audio_stop_music();
void glimmer_audio_pause_music(int paused);
void glimmer_audio_music_volume(float volume);
void glimmer_audio_page_hidden(int hidden);
}

namespace web {
namespace {

// Eight bytes a step: the music is megabytes, and the C library's compare goes
// a byte at a time in the module, which the launch frame would feel.
bool sameBytes(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
    if (a.size() != b.size()) return false;
    const size_t words = a.size() / 8;
    for (size_t i = 0; i < words; ++i) {
        uint64_t x = 0, y = 0;
        std::memcpy(&x, a.data() + i * 8, 8);
        std::memcpy(&y, b.data() + i * 8, 8);
        if (x != y) return false;
    }
    return std::equal(a.begin() + static_cast<std::ptrdiff_t>(words * 8), a.end(),
                      b.begin() + static_cast<std::ptrdiff_t>(words * 8));
}

}  // namespace

eng::SoundVerdict WebAudioDevice::judge(const std::vector<uint8_t>& bytes) const {
    if (!judgedBytes_.empty() && sameBytes(bytes, judgedBytes_)) return judged_;
    eng::SoundVerdict verdict = eng::judgeSound(bytes);
    if (bytes.size() >= kKeptVerdictBytes) {
        judgedBytes_ = bytes;
        judged_ = verdict;
    }
    return verdict;
}

void WebAudioDevice::judgeAhead(std::vector<uint8_t> bytes) {
    judged_ = eng::judgeSound(bytes);
    judgedBytes_ = std::move(bytes);
}

bool WebAudioDevice::loadEffect(const std::string& path, const std::vector<uint8_t>& bytes,
                                double* lengthSeconds) {
    // The audio front has judged the bytes already: what it refuses never comes
    // here, so they are not walked a second time (the music's walk is felt at launch).
    // < -1.5: the browser could not decode it; -1: not decoded yet (length unknown).
    const double length =
        glimmer_audio_effect_length(path.c_str(), bytes.data(), static_cast<int>(bytes.size()));
    if (length < -1.5) return false;
    if (lengthSeconds && length >= 0) *lengthSeconds = length;
    return true;
}

// The id given here is what stopEffect later needs; the path only selects the sound.
void WebAudioDevice::playEffect(unsigned id, const std::string& path, bool loop, float volume) {
    glimmer_audio_play_effect(id, path.c_str(), loop ? 1 : 0, volume);
}

void WebAudioDevice::stopEffect(unsigned id) { glimmer_audio_stop_effect(id); }
void WebAudioDevice::pauseEffects() { glimmer_audio_pause_effects(1); }
void WebAudioDevice::resumeEffects() { glimmer_audio_pause_effects(0); }
void WebAudioDevice::setEffectsVolume(float volume0to1) { glimmer_audio_effects_volume(volume0to1); }

bool WebAudioDevice::playMusic(const std::string& path, const std::vector<uint8_t>& bytes, bool loop) {
    return glimmer_audio_play_music(path.c_str(), bytes.data(), static_cast<int>(bytes.size()),
                                    loop ? 1 : 0) != 0;
}

void WebAudioDevice::stopMusic() { glimmer_audio_stop_music(); }
void WebAudioDevice::pauseMusic() { glimmer_audio_pause_music(1); }
void WebAudioDevice::resumeMusic() { glimmer_audio_pause_music(0); }
void WebAudioDevice::setMusicVolume(float volume0to1) { glimmer_audio_music_volume(volume0to1); }
void WebAudioDevice::setPageHidden(bool hidden) { glimmer_audio_page_hidden(hidden ? 1 : 0); }

}  // namespace web
