// Music and sound effects as the game asks for them. Every request is recorded
// as an event and kept as state for the headless dump, whether or not a sound
// card exists; a device (SDL_mixer, or none) does the playing.
#pragma once

#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/engine/core/events.h"
#include "platform/engine/core/frame_clock.h"
#include "platform/engine/devices/media.h"
#include "platform/engine/media/assets.h"

namespace eng {

struct MusicState {
    std::string file;
    bool playing = false, paused = false, loop = false;
    float volume = 1.0f;
};

struct PlayingEffect {
    unsigned id;
    std::string file;
    bool loop;
    double endsAt;  // game seconds; < 0 for loops and unknown lengths
};

class Audio {
public:
    Audio(Assets& assets, EventLog& events, const FrameClock& clock)
        : assets_(assets), events_(events), clock_(clock) {}
    ~Audio();
    Audio(const Audio&) = delete;
    Audio& operator=(const Audio&) = delete;
    // What must stop before the device changes or the state is reset: the
    // workers that hand sounds over (see Warmup).
    void setWorkStopper(std::function<void()> stop) { stopWork_ = std::move(stop); }

    // null = silent; a device that goes while lent is let go of first.
    void setDevice(AudioDevice* device);
    AudioDevice* device() const { return device_; }

    void playBackgroundMusic(const std::string& file, bool loop);
    void stopBackgroundMusic();
    void pauseBackgroundMusic();
    void resumeBackgroundMusic();
    void setBackgroundMusicVolume(float volume);  // clamped to 0..1
    float getBackgroundMusicVolume() const { return music_.volume; }

    // Returns the effect's id (never 0). pitch/pan/gain are accepted as the
    // game passes them; only 1, 0, 1 are ever used.
    unsigned playEffect(const std::string& file, bool loop = false, float pitch = 1.0f, float pan = 0.0f,
                        float gain = 1.0f);
    void stopEffect(unsigned id);
    void stopAllEffects();
    void pauseAllEffects();
    void resumeAllEffects();
    // Recorded as passed; a value above 1 plays as 1.
    void setEffectsVolume(float volume);
    float getEffectsVolume() const { return effectsVolume_; }

    const MusicState& music() const { return music_; }
    // Effects still sounding at the current game time.
    std::vector<PlayingEffect> playingEffects() const;
    // Drops finished one-shots; called by the director each frame.
    void tick(double now);
    // Whether the effect file has been loaded (or found unusable) already.
    bool knowsEffect(const std::string& file) const { return lengths_.count(file) != 0; }
    // An effect the device was given ahead of its first use (see Warmup),
    // `seconds` long (< 0 unknown).
    void adoptEffect(const std::string& file, double seconds);
    // A new process (tests): state, ids and the device are forgotten.
    void reset();

private:
    // Holds the device, and lets go of it when it goes.
    void lend(AudioDevice* device);
    void stopWork() {
        if (stopWork_) stopWork_();
    }
    // Length of a usable effect file in seconds: -1 unknown, -2 unusable.
    double effectLength(const std::string& file);
    // The device's verdict on a sound, before it decodes it; Plays where no device decodes.
    SoundVerdict verdictOn(const std::vector<uint8_t>& bytes) const;
    AudioDevice* device_ = nullptr;
    MusicState music_;
    float effectsVolume_ = 1.0f;
    bool effectsPaused_ = false;
    unsigned nextId_ = 1;
    std::vector<PlayingEffect> effects_;
    std::unordered_map<std::string, double> lengths_;  // file -> seconds, -1 unknown, -2 unusable
    double now_ = 0;                                   // game time of the last tick
    std::vector<unsigned> startedSinceTick_;           // one-shots of unknown length
    Assets& assets_;
    EventLog& events_;
    const FrameClock& clock_;
    std::function<void()> stopWork_;
};

}  // namespace eng
