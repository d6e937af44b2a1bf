// An OpenGL ES 2 context on an offscreen EGL pbuffer, with no display: Mesa's
// surfaceless platform where it exists, else the default display.
#pragma once

#include <EGL/egl.h>
#include <EGL/eglext.h>

#include <memory>
#include <string>

#include "platform/engine/core/base.h"

namespace gltest {

// Owns an EGL display, config, pbuffer surface and GLES2 context, and leaves the context current
// on the calling thread. Objects come only from open, which constructs one and then runs init; on
// failure the half-built object is destroyed and the caller gets null and a reason. replaceContext
// swaps the context alone, keeping the display, config and surface for the new one.
class EglPbuffer {
public:
    // Null, with *error set, when no GLES2 pbuffer can be made here.
    // depthBits 0 asks for no depth buffer.
    static std::unique_ptr<EglPbuffer> open(int width, int height, std::string* error, int depthBits = 16) {
        // The constructor is private, so std::make_unique could not call it.
        auto p = std::unique_ptr<EglPbuffer>(new EglPbuffer(width, height, depthBits));
        if (!p->init(error)) return nullptr;
        return p;
    }
    // Also runs after a failed init, hence the checks for handles that were not made. The context
    // is released first, because EGL puts off destroying one that is still current.
    ~EglPbuffer() {
        eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
        if (context_ != EGL_NO_CONTEXT) eglDestroyContext(display_, context_);
        if (surface_ != EGL_NO_SURFACE) eglDestroySurface(display_, surface_);
        eglTerminate(display_);
    }
    // A copy would destroy the same EGL handles a second time.
    EglPbuffer(const EglPbuffer&) = delete;
    EglPbuffer& operator=(const EglPbuffer&) = delete;

    // Throws the context away and makes a new one current, as a lost GL
    // context comes back: every name of the old one is gone.
    bool replaceContext() {
        eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
        eglDestroyContext(display_, context_);
        context_ = makeContext();
        // If creation failed, context_ holds EGL_NO_CONTEXT, so the destructor skips it and no
        // context is left current.
        return context_ != EGL_NO_CONTEXT && eglMakeCurrent(display_, surface_, surface_, context_);
    }
    eng::Size size() const { return {static_cast<float>(width_), static_cast<float>(height_)}; }

private:
    EglPbuffer(int width, int height, int depthBits)
        : width_(width), height_(height), depthBits_(depthBits) {}

    EGLContext makeContext() {
        // Without the version attribute EGL would make an ES 1 context. config_ must already be
        // chosen.
        const EGLint attributes[] = {EGL_CONTEXT_CLIENT_VERSION, 2, EGL_NONE};
        return eglCreateContext(display_, config_, EGL_NO_CONTEXT, attributes);
    }

    bool init(std::string* error) {
        display_ = eglGetPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
        if (display_ == EGL_NO_DISPLAY) display_ = eglGetDisplay(EGL_DEFAULT_DISPLAY);
        if (display_ == EGL_NO_DISPLAY || !eglInitialize(display_, nullptr, nullptr)) {
            *error = "no EGL display";
            return false;
        }
        // The colour and depth sizes are minimums, so a config may have more bits than asked for.
        // For depth EGL lists smaller sizes first, so 0 favours a config with no depth buffer.
        const EGLint want[] = {EGL_SURFACE_TYPE,
                               EGL_PBUFFER_BIT,
                               EGL_RENDERABLE_TYPE,
                               EGL_OPENGL_ES2_BIT,
                               EGL_RED_SIZE,
                               8,
                               EGL_GREEN_SIZE,
                               8,
                               EGL_BLUE_SIZE,
                               8,
                               EGL_ALPHA_SIZE,
                               8,
                               EGL_DEPTH_SIZE,
                               depthBits_,
                               EGL_NONE};
        EGLint found = 0;
        // eglChooseConfig succeeds even when nothing matches, so the count has to be checked as
        // well.
        if (!eglChooseConfig(display_, want, &config_, 1, &found) || found < 1) {
            *error = "no EGL config for a GLES2 pbuffer";
            return false;
        }
        const EGLint size[] = {EGL_WIDTH, width_, EGL_HEIGHT, height_, EGL_NONE};
        surface_ = eglCreatePbufferSurface(display_, config_, size);
        // eglCreateContext makes a context for the API bound to the thread, so this must come
        // before makeContext.
        eglBindAPI(EGL_OPENGL_ES_API);
        context_ = makeContext();
        // Whichever of the two handles was made is left for the destructor to release.
        if (surface_ == EGL_NO_SURFACE || context_ == EGL_NO_CONTEXT ||
            !eglMakeCurrent(display_, surface_, surface_, context_)) {
            *error = "cannot make a GLES2 pbuffer context current";
            return false;
        }
        return true;
    }

    int width_, height_, depthBits_;
    // These empty values tell the destructor how far init got.
    EGLDisplay display_ = EGL_NO_DISPLAY;
    EGLConfig config_ = nullptr;
    EGLSurface surface_ = EGL_NO_SURFACE;
    EGLContext context_ = EGL_NO_CONTEXT;
};

}  // namespace gltest
