// The application object: launch settings and the first scene.
#pragma once

#include "platform/engine/application.h"

class GameApp : public eng::Application {
public:
    void initGLContextAttrs() override;
    bool applicationDidFinishLaunching() override;
    void applicationDidEnterBackground() override;
    void applicationWillEnterForeground() override;
};

// The native start-up entry the platform's activity calls once: logs one line
// under the tag "main" and creates the single GameApp. Both arguments (the
// native interface environment and the calling object) are unused.
extern "C" void glimmer_native_start(void* env, void* caller);
