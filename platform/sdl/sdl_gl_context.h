// An OpenGL ES 2 context for an SDL window, for a renderer that draws with GL
// itself: the window's drawable size in pixels and the buffer swap.
#pragma once

#include <SDL.h>

#include <memory>
#include <string>

#include "platform/engine/core/base.h"

namespace sdl {

class SdlGlContext {
public:
    // Asks SDL for OpenGL ES 2.0 contexts with an RGBA8 double-buffered drawable;
    // call before creating a window meant for one (X11 picks its visual then).
    static void requestGles2();
    // A current GLES2 context for a window created with SDL_WINDOW_OPENGL, with
    // vsync if asked and available; null, with *error set, if SDL cannot make one.
    static std::unique_ptr<SdlGlContext> create(SDL_Window* window, bool vsync, std::string* error);
    ~SdlGlContext();
    SdlGlContext(const SdlGlContext&) = delete;
    SdlGlContext& operator=(const SdlGlContext&) = delete;

    eng::Size drawableSize() const;
    void present();
    // "GLES2 <the GL driver's renderer string>".
    std::string name() const;

private:
    SdlGlContext(SDL_Window* window, SDL_GLContext context) : window_(window), context_(context) {}
    SDL_Window* window_;
    SDL_GLContext context_;
};

}  // namespace sdl
