// Every scene change of the game, by the name of the scene it opens. This is
// the one place that knows the scene classes: the scenes and the application
// ask for a scene here and never include one another.
#pragma once

#include <cstdint>

namespace eng {
class Scene;
}

namespace game {

// The fade out of the loading and the title screens' play button.
inline constexpr float kHandOverFade = 1.0f;
// The fade of every other scene change.
inline constexpr float kSceneFade = 1.5f;

// The first scene at launch, without a transition.
void runLoading();
// Writes `level` to levelNo (0 title, 1 makeup, 2 dress-up) and opens the
// loading screen, which opens that scene once its bar is full.
void openLoading(int32_t level, float fadeSeconds = kSceneFade);
void openTitle(float fadeSeconds = kSceneFade);
void openSpa(float fadeSeconds = kSceneFade);
void openMakeUp(float fadeSeconds = kSceneFade);
void openDressUp(float fadeSeconds = kSceneFade);
// `scene`, a new one of the running scene's own class (the toolbar's reset).
void openAgain(eng::Scene* scene, float fadeSeconds = kSceneFade);

}  // namespace game
