#include "platform/sdl/sdl_gl_context.h"

namespace sdl {

void SdlGlContext::requestGles2() {
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 16);  // lets the GL renderer skip hidden pixels
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
}

std::unique_ptr<SdlGlContext> SdlGlContext::create(SDL_Window* window, bool vsync, std::string* error) {
    if (!(SDL_GetWindowFlags(window) & SDL_WINDOW_OPENGL)) {
        if (error) *error = "the window was not made for OpenGL";
        return nullptr;
    }
    SDL_GLContext context = SDL_GL_CreateContext(window);
    if (!context) {
        if (error) *error = std::string("no OpenGL ES 2 context: ") + SDL_GetError();
        return nullptr;
    }
    int profile = 0, major = 0;
    SDL_GL_GetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, &profile);
    SDL_GL_GetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, &major);
    if (profile != SDL_GL_CONTEXT_PROFILE_ES || major < 2 || SDL_GL_MakeCurrent(window, context) != 0) {
        if (error) *error = std::string("the OpenGL context is not ES 2: ") + SDL_GetError();
        SDL_GL_DeleteContext(context);
        return nullptr;
    }
    // Adaptive vsync first (a late frame tears rather than waits a whole interval).
    if (vsync && SDL_GL_SetSwapInterval(-1) != 0) SDL_GL_SetSwapInterval(1);
    if (!vsync) SDL_GL_SetSwapInterval(0);
    return std::unique_ptr<SdlGlContext>(new SdlGlContext(window, context));
}

SdlGlContext::~SdlGlContext() { SDL_GL_DeleteContext(context_); }

eng::Size SdlGlContext::drawableSize() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(window_, &w, &h);
    return {static_cast<float>(w), static_cast<float>(h)};
}

void SdlGlContext::present() { SDL_GL_SwapWindow(window_); }

std::string SdlGlContext::name() const {
    // Looked up through SDL, so that this backend needs no GL headers or library.
    using GetString = const unsigned char* (*)(unsigned);
    constexpr unsigned kRenderer = 0x1F01;  // GL_RENDERER
    auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    const unsigned char* renderer = getString ? getString(kRenderer) : nullptr;
    return std::string("GLES2 ") + (renderer ? reinterpret_cast<const char*>(renderer) : "?");
}

}  // namespace sdl
