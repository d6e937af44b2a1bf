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
    // The verdict the audio front asks for before a device sees a sound. The
    // last long sound judged (the music, judged ahead or at its first play) is
    // not walked again when it comes back: its verdict is kept with a copy of
    // its bytes, which is compared in a fraction of the walk's time.
    eng::SoundVerdict judge(const std::vector<uint8_t>& bytes) const override;
    // Sounds this long are worth keeping a verdict for: walking them costs a
    // tablet's frame milliseconds, and every scene starts the music again.
    static constexpr size_t kKeptVerdictBytes = size_t{256} << 10;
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
    // The page has one thread: the front's const judge may keep a verdict.
    mutable std::vector<uint8_t> judgedBytes_;
    mutable eng::SoundVerdict judged_;
};

}  // namespace web
