// Every scene change of the game, by the name of the scene it opens. The scenes
// ask for a scene here and never include one another; each change creates its
// target through the scene table the application hands over at launch
// (app/scene_table.cpp, the one place that knows the scene classes).
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace eng {
class Scene;
}

namespace game {

// The fade out of the loading and the title screens' play button.
inline constexpr float kHandOverFade = 1.0f;
// The fade of every other scene change.
inline constexpr float kSceneFade = 1.5f;

// The scenes by name, in the order of the scene table's rows.
enum class SceneName { Loading, Title, Spa, MakeUp, DressUp };
inline constexpr size_t kSceneCount = static_cast<size_t>(SceneName::DressUp) + 1;

// One row of the scene table: a scene and its class's createScene().
struct SceneRow {
    SceneName name;
    eng::Scene* (*createScene)();
};

// Whether row i names the i-th scene, for every scene: the table's check.
constexpr bool namesEveryScene(std::span<const SceneRow> rows) {
    if (rows.size() != kSceneCount) return false;
    for (size_t i = 0; i < rows.size(); ++i) {
        if (static_cast<size_t>(rows[i].name) != i) return false;
    }
    return true;
}

// The table every change below creates its target from (the application's launch).
void useSceneTable(std::span<const SceneRow> rows);

// A new scene of that name; null before the application has handed over its table.
eng::Scene* createScene(SceneName name);
// Creates `name` afresh and fades to it through black in `fadeSeconds`.
void open(SceneName name, float fadeSeconds = kSceneFade);

// The first scene at launch, without a transition.
void runLoading();
// Writes `level` to levelNo (0 title, 1 makeup, 2 dress-up) and opens the
// loading screen, which opens that scene once its bar is full.
void openLoading(int32_t level, float fadeSeconds = kSceneFade);
inline void openTitle(float fadeSeconds = kSceneFade) { open(SceneName::Title, fadeSeconds); }
inline void openSpa(float fadeSeconds = kSceneFade) { open(SceneName::Spa, fadeSeconds); }
inline void openMakeUp(float fadeSeconds = kSceneFade) { open(SceneName::MakeUp, fadeSeconds); }
inline void openDressUp(float fadeSeconds = kSceneFade) { open(SceneName::DressUp, fadeSeconds); }
// `scene`, a new one of the running scene's own class (the toolbar's reset).
void openAgain(eng::Scene* scene, float fadeSeconds = kSceneFade);

}  // namespace game
