#include "platform/sdl/sdl_audio_device.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <optional>

#include "platform/engine/core/log.h"
#include "platform/engine/devices/sound_check.h"
#include "platform/engine/media/warmup.h"
#include "platform/sdl/mp3_decoder.h"

namespace sdl {
namespace {

constexpr int kMixChannels = 32;
constexpr int kFrequency = 44100;
constexpr int kChunkBytes = 2048;

// What the decoder is given of an MP3. One cut short still plays what is
// there; its first frame, which counts bytes that are gone and holds no sound,
// is left out.
std::vector<uint8_t> bytesToDecode(const std::vector<uint8_t>& bytes) {
    eng::Mp3InfoFrame info;
    if (eng::checkMp3Frames(bytes, nullptr, &info) != eng::Mp3Frames::CutShort) return bytes;
    std::vector<uint8_t> rest(bytes);
    rest.erase(rest.begin() + static_cast<std::ptrdiff_t>(info.offset),
               rest.begin() + static_cast<std::ptrdiff_t>(info.offset + info.length));
    return rest;
}

// The game's sounds are MP3 or WAVE, and the mixer is only ever given WAVE: a
// sound is judged first (eng::judgeSound), so the mixer's loader sees only a
// WAVE it decodes, and an MP3 is decoded by the game's own quiet decoder.
// Other formats the mixer would guess at (modules, MIDI, Ogg, FLAC, AIFF, VOC)
// never reach its decoders. Nothing for a sound that is refused.
std::optional<std::vector<uint8_t>> waveForMixer(const std::vector<uint8_t>& bytes) {
    const eng::SoundVerdict verdict = eng::judgeSound(bytes);
    if (verdict.use == eng::SoundUse::Refused) return std::nullopt;
    if (verdict.kind == eng::SoundKind::Wave) return bytes;
    return decodeMp3AsWave(bytesToDecode(bytes), static_cast<size_t>(verdict.samples * sizeof(int16_t)));
}

}  // namespace

// A game plays one music over and over (a new run, the same device), so the
// last one decoded is kept.
std::shared_ptr<const std::vector<uint8_t>> SdlAudioDevice::musicWaveFor(const std::vector<uint8_t>& bytes) {
    if (lastMusicWave_ && bytes == lastMusicBytes_) return lastMusicWave_;
    std::optional<std::vector<uint8_t>> wave = waveForMixer(bytes);
    if (!wave) return nullptr;
    lastMusicBytes_ = bytes;
    lastMusicWave_ = std::make_shared<const std::vector<uint8_t>>(std::move(*wave));
    return lastMusicWave_;
}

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

SdlAudioDevice::~SdlAudioDevice() {
    going();  // the engine may be decoding with it on other threads
    closeMixer();
}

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
    {
        std::lock_guard lock(chunksMutex_);
        for (auto& [path, chunk] : chunks_) Mix_FreeChunk(chunk);
        chunks_.clear();
    }
    Mix_CloseAudio();
    Mix_Quit();
    if (subsystemUp_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    open_ = false;
}

double SdlAudioDevice::chunkSeconds(const Mix_Chunk* chunk) const {
    const double bytesPerSecond = static_cast<double>(frequency_) * channels_ * bytesPerSample_;
    return bytesPerSecond > 0 ? chunk->alen / bytesPerSecond : 0;
}

Mix_Chunk* SdlAudioDevice::decodeChunk(const std::vector<uint8_t>& original) const {
    const std::optional<std::vector<uint8_t>> wave = waveForMixer(original);
    if (!wave) return nullptr;
    const std::vector<uint8_t>& bytes = *wave;
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    // Closed here: the mixer leaks the stream of a sound it cannot decode.
    Mix_Chunk* chunk = Mix_LoadWAV_RW(rw, 0);
    SDL_RWclose(rw);
    return chunk;
}

Mix_Chunk* SdlAudioDevice::knownChunk(const std::string& path) const {
    std::lock_guard lock(chunksMutex_);
    auto it = chunks_.find(path);
    return it == chunks_.end() ? nullptr : it->second;
}

Mix_Chunk* SdlAudioDevice::keepChunk(const std::string& path, Mix_Chunk* chunk) {
    std::lock_guard lock(chunksMutex_);
    auto [it, added] = chunks_.emplace(path, chunk);
    if (!added) Mix_FreeChunk(chunk);
    return it->second;
}

bool SdlAudioDevice::loadEffect(const std::string& path, const std::vector<uint8_t>& bytes,
                                double* lengthSeconds) {
    if (!open_ || bytes.empty()) return false;
    Mix_Chunk* chunk = knownChunk(path);
    if (!chunk) {
        chunk = decodeChunk(bytes);
        if (!chunk) return false;
        chunk = keepChunk(path, chunk);
    }
    if (lengthSeconds) *lengthSeconds = chunkSeconds(chunk);
    return true;
}

bool SdlAudioDevice::prepareEffect(const std::string& path, const std::vector<uint8_t>& bytes,
                                   double* lengthSeconds) {
    return loadEffect(path, bytes, lengthSeconds);
}

int SdlAudioDevice::channelOf(unsigned id) const {
    auto it = channelById_.find(id);
    if (it == channelById_.end()) return -1;
    // A finished channel may since carry another effect; only its latest one owns it.
    return idOnChannel_[it->second] == id ? it->second : -1;
}

void SdlAudioDevice::playEffect(unsigned id, const std::string& path, bool loop, float volume) {
    Mix_Chunk* chunk = open_ ? knownChunk(path) : nullptr;
    if (!chunk) return;
    const int channel = Mix_PlayChannel(-1, chunk, loop ? -1 : 0);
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
    musicBytes_.reset();
}

bool SdlAudioDevice::playMusic(const std::string& path, const std::vector<uint8_t>& bytes, bool loop) {
    if (!open_) return false;
    std::shared_ptr<const std::vector<uint8_t>> wave = musicWaveFor(bytes);
    if (!wave) return false;
    releaseMusic();
    musicBytes_ = std::move(wave);
    SDL_RWops* rw = SDL_RWFromConstMem(musicBytes_->data(), static_cast<int>(musicBytes_->size()));
    music_ = Mix_LoadMUS_RW(rw, 1);
    if (!music_) {
        musicBytes_.reset();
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
