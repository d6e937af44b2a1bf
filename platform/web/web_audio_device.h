// Sound output through the browser's Web Audio, by way of small JS glue
// (web_audio.js). Effects are decoded by the browser ahead of the game (the
// page's loader hands their buffers over), so that an effect's length is known
// when the engine first asks, as it is on the desktop; music streams from a
// media element and loops there. Browsers start sound only after a user
// gesture: the glue resumes its context on the first touch.
#pragma once

#include "platform/engine/media.h"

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
