// Scene changes: each creates its target afresh and replaces the running
// scene through a fade; nothing is kept, reused or stacked.
#include "game/navigation.h"

#include "game/globals.h"
#include "platform/engine/engine_context.h"
#include "platform/engine/frame/director.h"

namespace game {
namespace {

// The application's scene table: constant rows, handed over once at launch.
std::span<const SceneRow> gSceneTable;

// The scene being left lets go of what a finger held: no touch of it ends
// once the fade has begun.
void replaceWith(eng::Scene* scene, float fadeSeconds) {
    auto& director = eng::director();
    if (eng::Scene* running = director.getRunningScene()) {
        if (eng::Layer* layer = running->gameLayer()) layer->willLeave();
    }
    director.replaceScene(scene, fadeSeconds);
}

}  // namespace

void useSceneTable(std::span<const SceneRow> rows) { gSceneTable = rows; }

eng::Scene* createScene(SceneName name) {
    const auto row = static_cast<size_t>(name);
    return row < gSceneTable.size() ? gSceneTable[row].createScene() : nullptr;
}

void open(SceneName name, float fadeSeconds) {
    if (eng::Scene* scene = createScene(name)) replaceWith(scene, fadeSeconds);
}

void runLoading() {
    if (eng::Scene* scene = createScene(SceneName::Loading)) eng::director().runWithScene(scene);
}

void openLoading(int32_t level, float fadeSeconds) {
    levelNo = level;
    open(SceneName::Loading, fadeSeconds);
}

void openAgain(eng::Scene* scene, float fadeSeconds) { replaceWith(scene, fadeSeconds); }

}  // namespace game
