// Sound output, as a backend provides it.
#pragma once

#include <string>
#include <vector>

#include "platform/engine/devices/lent_device.h"
#include "platform/engine/devices/sound_check.h"

namespace eng {

// Sound output. Ids are the front's own; the device maps them.
class AudioDevice : public LentDevice {
public:
    virtual ~AudioDevice() = default;
    virtual bool available() const = 0;
    // The verdict on a sound file before anything decodes it: the one that
    // every backend shares, so a file fares the same on each.
    virtual SoundVerdict judge(const std::vector<uint8_t>& bytes) const { return judgeSound(bytes); }
    // Decodes the sound; false if it cannot be used. lengthSeconds is set when known.
    virtual bool loadEffect(const std::string& path, const std::vector<uint8_t>& bytes,
                            double* lengthSeconds) = 0;
    // The same ahead of the effect's first use, from any thread (the device
    // guards what it shares); false if the sound cannot be used or the device
    // prepares nothing ahead, in which case loadEffect does the work later.
    virtual bool prepareEffect(const std::string& /*path*/, const std::vector<uint8_t>& /*bytes*/,
                               double* /*lengthSeconds*/) {
        return false;
    }
    virtual void playEffect(unsigned id, const std::string& path, bool loop, float volume) = 0;
    virtual void stopEffect(unsigned id) = 0;
    virtual void pauseEffects() = 0;
    virtual void resumeEffects() = 0;
    virtual void setEffectsVolume(float volume0to1) = 0;
    virtual bool playMusic(const std::string& path, const std::vector<uint8_t>& bytes, bool loop) = 0;
    virtual void stopMusic() = 0;
    virtual void pauseMusic() = 0;
    virtual void resumeMusic() = 0;
    virtual void setMusicVolume(float volume0to1) = 0;
};

}  // namespace eng
