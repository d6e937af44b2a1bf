// Sound output through the browser's Web Audio, by way of small JS glue
// (audio_glue.js). A sound's key is the path the engine reads it from, the same
// one the page decodes it under ahead of the game, so that an effect's length is
// known when the engine first asks, as it is on the desktop, and its first play
// sounds. The music is a decoded buffer looping sample for sample behind a gain
// node. Browsers start sound only inside the user's activation (a finger's lift,
// a click, a key): the glue resumes its context there, until it runs.
#pragma once

#include "platform/engine/devices/media.h"

namespace web {

class WebAudioDevice : public eng::AudioDevice {
public:
    bool available() const override { return true; }
    bool loadEffect(const std::string& path, const std::vector<uint8_t>& bytes,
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

    // The page is hidden or shown: all sound stops and comes back as it was,
    // whatever the game asked meanwhile is kept for when it shows again.
    static void setPageHidden(bool hidden);
};

}  // namespace web
