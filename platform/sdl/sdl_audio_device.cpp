#include "platform/sdl/sdl_audio_device.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/engine/log.h"

namespace sdl {
namespace {

constexpr int kMixChannels = 32;
constexpr int kFrequency = 44100;
constexpr int kChunkBytes = 2048;

}  // namespace

int mixerVolume(float volume0to1) {
    const float v = std::clamp(volume0to1, 0.0f, 1.0f);
    return static_cast<int>(std::lround(v * MIX_MAX_VOLUME));
}

SdlAudioDevice::SdlAudioDevice(const char* driver) {
    if (openMixer(driver)) {
        silent_ = driver && std::strcmp(driver, "dummy") == 0;
        return;
    }
    const std::string reason = SDL_GetError();
    if (driver == nullptr && openMixer("dummy")) {
        silent_ = true;
        eng::logError("no sound card (%s): the game runs silent", reason.c_str());
        return;
    }
    eng::logError("no sound output (%s): the game runs silent", reason.c_str());
}

SdlAudioDevice::~SdlAudioDevice() { closeMixer(); }

bool SdlAudioDevice::openMixer(const char* driver) {
    if (driver) SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, driver, SDL_HINT_OVERRIDE);
    const bool up = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
    if (driver) SDL_ResetHint(SDL_HINT_AUDIODRIVER);
    if (!up) return false;
    Mix_Init(MIX_INIT_MP3);
    if (Mix_OpenAudio(kFrequency, MIX_DEFAULT_FORMAT, 2, kChunkBytes) != 0) {
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    subsystemUp_ = true;
    Uint16 format = 0;
    Mix_QuerySpec(&frequency_, &format, &channels_);
    bytesPerSample_ = SDL_AUDIO_BITSIZE(format) / 8;
    Mix_AllocateChannels(kMixChannels);
    idOnChannel_.assign(kMixChannels, 0);
    open_ = true;
    return true;
}

void SdlAudioDevice::closeMixer() {
    if (!open_) return;
    Mix_HaltChannel(-1);
    releaseMusic();
    for (auto& [path, chunk] : chunks_) Mix_FreeChunk(chunk);
    chunks_.clear();
    Mix_CloseAudio();
    Mix_Quit();
    if (subsystemUp_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    open_ = false;
}

double SdlAudioDevice::chunkSeconds(const Mix_Chunk* chunk) const {
    const double bytesPerSecond = static_cast<double>(frequency_) * channels_ * bytesPerSample_;
    return bytesPerSecond > 0 ? chunk->alen / bytesPerSecond : 0;
}

bool SdlAudioDevice::loadEffect(const std::string& path, const std::vector<uint8_t>& bytes,
                                double* lengthSeconds) {
    if (!open_ || bytes.empty()) return false;
    auto known = chunks_.find(path);
    if (known == chunks_.end()) {
        SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
        // Closed here: the mixer leaks the stream of a sound it cannot decode.
        Mix_Chunk* chunk = Mix_LoadWAV_RW(rw, 0);
        SDL_RWclose(rw);
        if (!chunk) return false;
        known = chunks_.emplace(path, chunk).first;
    }
    if (lengthSeconds) *lengthSeconds = chunkSeconds(known->second);
    return true;
}

int SdlAudioDevice::channelOf(unsigned id) const {
    auto it = channelById_.find(id);
    if (it == channelById_.end()) return -1;
    // A finished channel may since carry another effect; only its latest one owns it.
    return idOnChannel_[it->second] == id ? it->second : -1;
}

void SdlAudioDevice::playEffect(unsigned id, const std::string& path, bool loop, float volume) {
    auto it = chunks_.find(path);
    if (!open_ || it == chunks_.end()) return;
    const int channel = Mix_PlayChannel(-1, it->second, loop ? -1 : 0);
    if (channel < 0 || channel >= static_cast<int>(idOnChannel_.size())) return;
    Mix_Volume(channel, mixerVolume(volume));  // already scaled by the effects volume
    channelById_[id] = channel;
    idOnChannel_[channel] = id;
}

void SdlAudioDevice::stopEffect(unsigned id) {
    const int channel = channelOf(id);
    if (channel >= 0) Mix_HaltChannel(channel);
    channelById_.erase(id);
}

void SdlAudioDevice::pauseEffects() {
    if (open_) Mix_Pause(-1);
}

void SdlAudioDevice::resumeEffects() {
    if (open_) Mix_Resume(-1);
}

void SdlAudioDevice::setEffectsVolume(float volume0to1) {
    if (open_) Mix_Volume(-1, mixerVolume(volume0to1));
}

void SdlAudioDevice::haltAll() {
    if (!open_) return;
    Mix_HaltChannel(-1);
    releaseMusic();
    channelById_.clear();
    idOnChannel_.assign(idOnChannel_.size(), 0);
}

void SdlAudioDevice::releaseMusic() {
    if (!music_) return;
    Mix_HaltMusic();
    Mix_FreeMusic(music_);
    music_ = nullptr;
    musicBytes_.clear();
}

bool SdlAudioDevice::playMusic(const std::string& path, const std::vector<uint8_t>& bytes, bool loop) {
    if (!open_ || bytes.empty()) return false;
    releaseMusic();
    musicBytes_ = bytes;
    SDL_RWops* rw = SDL_RWFromConstMem(musicBytes_.data(), static_cast<int>(musicBytes_.size()));
    music_ = Mix_LoadMUS_RW(rw, 1);
    if (!music_) {
        musicBytes_.clear();
        return false;
    }
    return Mix_PlayMusic(music_, loop ? -1 : 1) == 0;
}

void SdlAudioDevice::stopMusic() {
    if (open_) Mix_HaltMusic();
}

void SdlAudioDevice::pauseMusic() {
    if (open_) Mix_PauseMusic();
}

void SdlAudioDevice::resumeMusic() {
    if (open_) Mix_ResumeMusic();
}

void SdlAudioDevice::setMusicVolume(float volume0to1) {
    if (open_) Mix_VolumeMusic(mixerVolume(volume0to1));
}

}  // namespace sdl
