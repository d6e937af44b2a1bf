// Switching all sound back on, the same way wherever it is done: the music is
// heard at full volume from wherever an earlier scene left it (stopped, paused
// or muted), and effects are no longer muted.
#pragma once

namespace game {

// The spa's effects volume while sound is on.
inline constexpr float kSpaEffectsVolume = 5.0f;

// "BG.mp3" from its start if the music was stopped, resumed if it was paused,
// and at volume 1.
void makeMusicAudible();
// Effects at `volume`, or, when it is negative, at the engine's full volume if
// an earlier scene muted them (volume 0), else as they are.
void makeEffectsAudible(float volume = -1);

}  // namespace game
