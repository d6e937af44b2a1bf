// The squash-and-stretch feedback the scenes' buttons share. Every step is a
// 0.1 s scale to (scaleFactorX * a, scaleFactorY * b).
#pragma once

#include "platform/engine/engine.h"

namespace game {

// (0.7, 0.9), (0.9, 0.7), (0.7, 0.9), (0.9, 0.7), (0.9, 0.7), (1, 1): the more buttons.
eng::FiniteTimeAction* squashWobble(float scaleFactorX, float scaleFactorY);
// (0.7, 1), (1, 0.7), (0.7, 1), (1, 0.7), (1, 0.7), (1, 1): the other buttons.
eng::FiniteTimeAction* stretchWobble(float scaleFactorX, float scaleFactorY);

// A more button's uniform rest scale: 0.7 times the mean of the two factors.
float moreButtonRestScale(float scaleFactorX, float scaleFactorY);
// Forever: wait 1 s, the squash wobble, then back to the rest scale (1.7 s a cycle).
eng::Action* moreButtonPulse(float scaleFactorX, float scaleFactorY);

// "Width=%f" and "Height=%f", as every scene logs its size when it is created.
void logSceneSize(eng::Size size);
// "scaleFactorx==%f" and "scaleFactory==%f".
void logScaleFactors(float scaleFactorX, float scaleFactorY);

}  // namespace game
