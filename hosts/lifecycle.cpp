#include "hosts/lifecycle.h"

#include "app/game_app.h"
#include "platform/engine/core/events.h"
#include "platform/engine/engine_context.h"
#include "platform/engine/frame/director.h"

namespace hosts {
namespace {

void recordAppEvent(const char* op) {
    eng::events().record("app", eng::jsonMember("op", eng::jsonString(op)));
}

}  // namespace

bool launchApplication() {
    recordAppEvent("launch");
    glimmer_native_start(nullptr, nullptr);
    eng::Application* app = eng::Application::current();
    if (!app) return false;
    app->initGLContextAttrs();
    return app->applicationDidFinishLaunching();
}

void enterBackground() {
    // Every host's fingers leave with the screen: each held touch is cancelled
    // through the scenes' own handling before the application hears of it.
    eng::director().cancelHeldTouches();
    recordAppEvent("background");
    if (eng::Application* app = eng::Application::current()) app->applicationDidEnterBackground();
}

void enterForeground() {
    recordAppEvent("foreground");
    if (eng::Application* app = eng::Application::current()) app->applicationWillEnterForeground();
}

void destroyApplication() { delete eng::Application::current(); }

}  // namespace hosts
