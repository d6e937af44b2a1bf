// Launch: the GL attributes, the design resolution, the music and the first
// scene; going to the background and back.
#include "app/game_app.h"

#include "app/scene_table.h"
#include "game/navigation.h"
#include "platform/engine/core/log.h"
#include "platform/engine/default_view.h"
#include "platform/engine/engine_context.h"
#include "platform/engine/media/audio.h"

namespace {
constexpr float kDesignWidth = 768;
constexpr float kDesignHeight = 1024;
constexpr double kFrameInterval = 1.0 / 60;  // 0.016666666666666666
}  // namespace

void GameApp::initGLContextAttrs() {
    eng::GLContextAttrs attrs;
    attrs.red = attrs.green = attrs.blue = attrs.alpha = 8;
    attrs.depth = 24;
    attrs.stencil = 8;
    eng::Application::setGLContextAttrs(attrs);
}

bool GameApp::applicationDidFinishLaunching() {
    auto& director = eng::director();
    if (!director.getView()) director.setView(eng::createDefaultView("My Game"));
    director.setDesignResolutionSize(kDesignWidth, kDesignHeight, eng::ResolutionPolicy::ShowAll);
    director.setDisplayStats(false);
    director.setAnimationInterval(kFrameInterval);
    eng::audio().playBackgroundMusic("BG.mp3", true);
    game::useSceneTable(app::sceneTable());
    game::runLoading();
    return true;
}

// The music keeps playing in the background; only drawing stops.
void GameApp::applicationDidEnterBackground() { eng::director().stopAnimation(); }

void GameApp::applicationWillEnterForeground() { eng::director().startAnimation(); }

extern "C" void glimmer_native_start(void* /*env*/, void* /*caller*/) {
    eng::logTagged(eng::LogLevel::Debug, "main", "native start-up: creating the application");
    // Held by the engine as the current application for the life of the process.
    new GameApp();
}
