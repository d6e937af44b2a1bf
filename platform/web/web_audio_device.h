// Sound output through the browser's Web Audio, by way of small JS glue
// (audio_glue.js). A sound's key is the path the engine reads it from, the same
// one the page decodes it under ahead of the game, so that an effect's length is
// known when the engine first asks, as it is on the desktop, and its first play
// sounds. The music is a decoded buffer looping sample for sample behind a gain
// node. Browsers start sound only inside the user's activation (a finger's lift,
// a click, a key): the glue resumes its context there, until it runs.
#pragma once

#include <vector>

#include "platform/engine/devices/media.h"

namespace web {

class WebAudioDevice : public eng::AudioDevice {
public:
    bool available() const override { return true; }
    // The verdict the audio front asks for before a device sees a sound. Bytes
    // judged ahead (judgeAhead) are not walked again when they come: their
    // verdict is kept with a copy of them until then, for that one use.
    eng::SoundVerdict judge(const std::vector<uint8_t>& bytes) const override;
    // Judges a sound before the game asks: the first screen's music, while the
    // page still shows its loading bar, so that the launch does not walk it.
    void judgeAhead(std::vector<uint8_t> bytes);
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

private:
    // The page has one thread: the front's const judge may take the kept copy.
    mutable std::vector<uint8_t> judgedBytes_;
    mutable eng::SoundVerdict judged_;
};

}  // namespace web
