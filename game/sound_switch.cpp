// See sound_switch.h. Each call is made only when it changes something, so a
// switch that finds the sound as it should be leaves no trace.
#include "game/sound_switch.h"

#include "platform/engine/engine_context.h"
#include "platform/engine/media/audio.h"

namespace game {

void makeMusicAudible() {
    auto& audio = eng::audio();
    if (!audio.music().playing) {
        audio.playBackgroundMusic("BG.mp3", true);
    } else if (audio.music().paused) {
        audio.resumeBackgroundMusic();
    }
    if (audio.getBackgroundMusicVolume() != 1.0f) audio.setBackgroundMusicVolume(1.0f);
}

void makeEffectsAudible(float volume) {
    auto& audio = eng::audio();
    if (volume < 0) {
        if (audio.getEffectsVolume() == 0) audio.setEffectsVolume(1.0f);
        return;
    }
    if (audio.getEffectsVolume() != volume) audio.setEffectsVolume(volume);
}

}  // namespace game
