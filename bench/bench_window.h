// The window the window benchmarks draw into: 768 x 1024 on the X display
// (Xvfb under scripts/bench), drawn by the GL renderer or by SDL's renderer.
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>
#include <vector>

#include "hosts/desktop/window_renderer.h"
#include "platform/gl/gl_render_device.h"

namespace bench {

enum class WindowPath { Gl, Sdl };
const char* pathName(WindowPath path);

// SDL's X11 video. A busy X server turns connections away now and then (its
// socket's backlog is full), and SDL would then fall back to a driver that
// shows nothing: X11 is asked for by name and tried a few times.
bool openX11Video();
// Whether the X display ($DISPLAY) takes a connection, tried a few times.
bool xDisplayAnswers();

// CPU time of the whole process so far, the GL rasteriser's threads included:
// less moved by other work on the machine than the wall clock.
double processCpuMs();

// The wall time of each frame of a benchmark loop (lap() at the top of every
// iteration and once after the loop). Their median is little moved by bursts
// of other work on the machine, which the mean takes in whole.
class FrameTimes {
public:
    FrameTimes() { ms_.reserve(1 << 14); }
    void lap();
    void add(double ms) { ms_.push_back(ms); }
    double median();

private:
    std::vector<double> ms_;
    double last_ = -1;
};

class BenchWindow {
public:
    // On failure the benchmark is skipped with the reason and device() is null.
    BenchWindow(benchmark::State& state, WindowPath path);
    ~BenchWindow();
    BenchWindow(const BenchWindow&) = delete;
    BenchWindow& operator=(const BenchWindow&) = delete;

    eng::RenderDevice* device() const { return window_.device.get(); }
    const std::string& rendererName() const { return window_.name; }
    // Draw calls of the last frame.
    int drawCalls() const;
    // The GL renderer's figures of the last frame; null on SDL's renderer.
    const gl::GlFrameStats* glStats() const;
    // Waits until the rasteriser has finished the frame: reads one pixel back.
    void finishFrame();
    // The window itself, for a benchmark that draws through GL on its own.
    SDL_Window* sdlWindow() const { return window_.view ? window_.view->window() : nullptr; }

private:
    WindowPath path_;
    bool video_ = false;
    desktop::WindowRenderer window_;
};

}  // namespace bench
