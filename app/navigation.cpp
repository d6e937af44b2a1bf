// Scene changes: each creates its target afresh and replaces the running
// scene through a fade; nothing is kept, reused or stacked.
#include "app/navigation.h"

#include "app/globals.h"
#include "platform/engine/engine_context.h"
#include "platform/engine/frame/director.h"
#include "scenes/dressup/dressup_view.h"
#include "scenes/loading/loading_screen.h"
#include "scenes/makeup/makeup_scene.h"
#include "scenes/spa/spa_view.h"
#include "scenes/title/hello_world_scene.h"

namespace game {
namespace {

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

void runLoading() { eng::director().runWithScene(LoadingScreen::createScene()); }

void openLoading(int32_t level, float fadeSeconds) {
    levelNo = level;
    replaceWith(LoadingScreen::createScene(), fadeSeconds);
}

void openTitle(float fadeSeconds) { replaceWith(HelloWorldScene::createScene(), fadeSeconds); }
void openSpa(float fadeSeconds) { replaceWith(spa_view::createScene(), fadeSeconds); }
void openMakeUp(float fadeSeconds) { replaceWith(MakeUpScene::createScene(), fadeSeconds); }
void openDressUp(float fadeSeconds) { replaceWith(dressup_view::createScene(), fadeSeconds); }
void openAgain(eng::Scene* scene, float fadeSeconds) { replaceWith(scene, fadeSeconds); }

}  // namespace game
