/*
 * Builds button scale animations from tables of factors: each row, multiplied by the caller's sx
 * and sy, becomes one timed step, and the steps run in sequence.
 */
#include "game/button_wobbles.h"

#include <vector>

namespace game {
namespace {

constexpr float kStepSeconds = 0.1f;

struct Step {
    float a, b;
};
// The repeated fifth row holds the pose for one more step, and the closing {1, 1} lands on sx, sy;
// six steps take 0.6 seconds.
constexpr Step kSquash[] = {{0.7f, 0.9f}, {0.9f, 0.7f}, {0.7f, 0.9f}, {0.9f, 0.7f}, {0.9f, 0.7f}, {1, 1}};
constexpr Step kStretch[] = {{0.7f, 1}, {1, 0.7f}, {0.7f, 1}, {1, 0.7f}, {1, 0.7f}, {1, 1}};

template <size_t N>
std::vector<eng::FiniteTimeAction*> scaleSteps(const Step (&steps)[N], float sx, float sy) {
    std::vector<eng::FiniteTimeAction*> actions;
    for (const Step& s : steps) actions.push_back(eng::ScaleTo::create(kStepSeconds, sx * s.a, sy * s.b));
    return actions;
}

}  // namespace

eng::FiniteTimeAction* squashWobble(float sx, float sy) {
    return eng::Sequence::create(scaleSteps(kSquash, sx, sy));
}

eng::FiniteTimeAction* stretchWobble(float sx, float sy) {
    return eng::Sequence::create(scaleSteps(kStretch, sx, sy));
}

// One scale for both axes: 1 and 0.5 give 0.75 * 0.7 = 0.525.
float moreButtonRestScale(float sx, float sy) { return (sx + sy) / 2 * 0.7f; }

eng::Action* moreButtonPulse(float sx, float sy) {
    std::vector<eng::FiniteTimeAction*> cycle{eng::DelayTime::create(1.0f)};
    for (auto* step : scaleSteps(kSquash, sx, sy)) cycle.push_back(step);
    // Ends at the rest scale, so the next cycle's delay is spent there; a cycle lasts 1 + 0.6 +
    // 0.1 = 1.7 seconds.
    cycle.push_back(eng::ScaleTo::create(kStepSeconds, moreButtonRestScale(sx, sy)));
    return eng::RepeatForever::create(eng::Sequence::create(cycle));
}

void logSceneSize(eng::Size size) {
    eng::log("Width=%f", static_cast<double>(size.width));
    eng::log("Height=%f", static_cast<double>(size.height));
}

void logScaleFactors(float sx, float sy) {
    eng::log("scaleFactorx==%f", static_cast<double>(sx));
    eng::log("scaleFactory==%f", static_cast<double>(sy));
}

}  // namespace game
