// The application object the platform drives; the game derives from it. It
// belongs to the engine current when it is made.
#pragma once

#include "platform/engine/frame/director.h"

namespace eng {

class Engine;

class Application {
public:
    Application();
    virtual ~Application();
    static Application* current();

    virtual void initGLContextAttrs() {}
    virtual bool applicationDidFinishLaunching() = 0;
    virtual void applicationDidEnterBackground() = 0;
    virtual void applicationWillEnterForeground() = 0;

    static void setGLContextAttrs(const GLContextAttrs& attrs);
    static const GLContextAttrs& glContextAttrs();

private:
    Engine* engine_;
};

}  // namespace eng
