// Sound output through SDL_mixer: one channel per playing effect, one music stream.
#pragma once

#include <SDL_mixer.h>

#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/engine/devices/media.h"

namespace sdl {

class SdlAudioDevice : public eng::AudioDevice {
public:
    // driver: an SDL audio driver name ("dummy" decodes and plays into nothing), or
    // nullptr for the system's sound card. Without a sound card the device falls back
    // to the dummy driver, so sounds still decode, and logs once that the game is silent.
    explicit SdlAudioDevice(const char* driver = nullptr);
    ~SdlAudioDevice() override;
    SdlAudioDevice(const SdlAudioDevice&) = delete;
    SdlAudioDevice& operator=(const SdlAudioDevice&) = delete;

    // True once the mixer is open (on a sound card or on the dummy driver).
    bool available() const override { return open_; }
    // True when what plays can be heard.
    bool audible() const { return open_ && !silent_; }

    bool loadEffect(const std::string& path, const std::vector<uint8_t>& bytes,
                    double* lengthSeconds) override;
    bool prepareEffect(const std::string& path, const std::vector<uint8_t>& bytes,
                       double* lengthSeconds) override;
    void playEffect(unsigned id, const std::string& path, bool loop, float volume) override;
    void stopEffect(unsigned id) override;
    void pauseEffects() override;
    void resumeEffects() override;
    void setEffectsVolume(float volume0to1) override;
    bool playMusic(const std::string& path, const std::vector<uint8_t>& bytes, bool loop) override;
    void stopMusic() override;
    void pauseMusic() override;
    void resumeMusic() override;
    void setMusicVolume(float volume0to1) override;

    // Stops every effect and the music (the device outlives a game).
    void haltAll();

    // Seconds of sound in a decoded chunk at the mixer's output format.
    double chunkSeconds(const Mix_Chunk* chunk) const;

private:
    bool openMixer(const char* driver);
    void closeMixer();
    void releaseMusic();
    // The music as the mixer gets it, as a wave; null for a refused sound.
    std::shared_ptr<const std::vector<uint8_t>> musicWaveFor(const std::vector<uint8_t>& bytes);
    int channelOf(unsigned id) const;
    Mix_Chunk* decodeChunk(const std::vector<uint8_t>& bytes) const;
    Mix_Chunk* knownChunk(const std::string& path) const;
    // Keeps the first chunk stored for the path and frees a later one.
    Mix_Chunk* keepChunk(const std::string& path, Mix_Chunk* chunk);

    bool open_ = false;
    bool silent_ = false;
    bool subsystemUp_ = false;
    int frequency_ = 0, channels_ = 0, bytesPerSample_ = 0;
    // Sounds may be prepared on another thread while the game plays.
    mutable std::mutex chunksMutex_;
    std::unordered_map<std::string, Mix_Chunk*> chunks_;
    std::unordered_map<unsigned, int> channelById_;
    std::vector<unsigned> idOnChannel_;  // which effect id last started on each channel
    Mix_Music* music_ = nullptr;
    std::shared_ptr<const std::vector<uint8_t>> musicBytes_;  // the stream reads from these while it plays
    std::vector<uint8_t> lastMusicBytes_;
    std::shared_ptr<const std::vector<uint8_t>> lastMusicWave_;
};

// 0..1 to the mixer's 0..128, clamped.
int mixerVolume(float volume0to1);

}  // namespace sdl
