#include "bench_window.h"

#include <GLES2/gl2.h>
#include <SDL.h>
#include <X11/Xlib.h>

#include <cstdlib>
#include <cstring>
#include <ctime>

#include "bench_support.h"
#include "platform/gl/gl_render_device.h"
#include "platform/sdl/sdl_render_device.h"

namespace bench {

const char* pathName(WindowPath path) { return path == WindowPath::Gl ? "gl" : "sdl"; }

bool openX11Video() {
    if (!std::getenv("DISPLAY")) return false;
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11");
    for (int attempt = 0; attempt < 10; ++attempt) {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) {
            if (std::strcmp(SDL_GetCurrentVideoDriver(), "x11") == 0) return true;
            SDL_QuitSubSystem(SDL_INIT_VIDEO);
        }
        SDL_Delay(300);
    }
    return false;
}

void FrameTimes::lap() {
    const double now = nowMs();
    if (last_ >= 0) ms_.push_back(now - last_);
    last_ = now;
}

double FrameTimes::median() {
    if (ms_.empty()) return 0;
    const auto mid = ms_.begin() + static_cast<std::ptrdiff_t>(ms_.size() / 2);
    std::nth_element(ms_.begin(), mid, ms_.end());
    return *mid;
}

bool xDisplayAnswers() {
    for (int attempt = 0; attempt < 10; ++attempt) {
        if (Display* display = XOpenDisplay(nullptr)) {
            XCloseDisplay(display);
            return true;
        }
        SDL_Delay(300);
    }
    return false;
}

double processCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

BenchWindow::BenchWindow(benchmark::State& state, WindowPath path) : path_(path) {
    video_ = openX11Video();
    if (!video_) {
        state.SkipWithError("no X11 display after 10 tries (scripts/bench starts Xvfb)");
        return;
    }
    std::string error;
    const auto choice =
        path == WindowPath::Gl ? desktop::RendererChoice::Gles2OrSdl : desktop::RendererChoice::SdlOnly;
    window_ = desktop::openWindowRenderer("bench", 768, 1024, false, &error, choice);
    if (!window_.device) {
        state.SkipWithError(error.c_str());
        return;
    }
    if (path == WindowPath::Gl && !window_.context) {
        window_.device.reset();
        state.SkipWithError(("no GLES2 context for the window: " + window_.name).c_str());
    }
}

BenchWindow::~BenchWindow() {
    window_.device.reset();
    window_.context.reset();
    window_.view.reset();
    if (video_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

int BenchWindow::drawCalls() const {
    if (path_ == WindowPath::Gl)
        return static_cast<gl::GlRenderDevice*>(device())->lastFrameStats().drawCalls;
    return static_cast<sdl::SdlRenderDevice*>(device())->lastBatchCount();
}

const gl::GlFrameStats* BenchWindow::glStats() const {
    if (path_ != WindowPath::Gl) return nullptr;
    return &static_cast<gl::GlRenderDevice*>(device())->lastFrameStats();
}

void BenchWindow::finishFrame() {
    uint32_t pixel = 0;
    if (path_ == WindowPath::Gl) {
        glReadPixels(0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, &pixel);
    } else {
        const SDL_Rect one{0, 0, 1, 1};
        SDL_RenderReadPixels(static_cast<sdl::SdlRenderDevice*>(device())->renderer(), &one,
                             SDL_PIXELFORMAT_RGBA32, &pixel, 4);
    }
    benchmark::DoNotOptimize(pixel);
}

}  // namespace bench
