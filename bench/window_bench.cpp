// Each scene's heaviest moment in an OpenGL window: the journey is replayed
// headless up to the frame where the scene's overdraw peaks, and that frame,
// held still, is drawn into a 768 x 1024 window again and again, through the
// GL renderer and through SDL's renderer, which take turns.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>

#include "bench_support.h"
#include "bench_window.h"
#include "platform/engine/engine_context.h"
#include "platform/sdl/sdl_audio_device.h"
#include "platform/sdl/sdl_media_decoder.h"

namespace {

constexpr int kWarmUpFrames = 10;
constexpr int kTimedFrames = 120;
constexpr int kEmptyFrames = 30;
const eng::Size kScreen(768, 1024);

struct HeaviestFrame {
    int64_t frame = 0;  // counted from 1, as the frame observer sees them
    double overdraw = 0;
};

// Per drawn scene, the journey's frame with the highest overdraw.
const std::map<std::string, HeaviestFrame>& heaviestFrames() {
    static const std::map<std::string, HeaviestFrame> frames = [] {
        std::map<std::string, HeaviestFrame> out;
        headless::Runner runner(bench::benchOptions());
        int64_t frame = 0;
        runner.setFrameObserver([&] {
            ++frame;
            eng::DrawContext ctx;
            eng::buildFrame(ctx);
            const double overdraw = bench::overdraw(ctx.quads, kScreen);
            HeaviestFrame& heaviest = out[bench::drawnSceneName()];
            if (overdraw > heaviest.overdraw) heaviest = {frame, overdraw};
        });
        runner.launch();
        bench::play(runner, bench::journeyCommands());
        runner.setFrameObserver(nullptr);
        return out;
    }();
    return frames;
}

// While it lives, pictures go to the window's device (the named ones are
// decoded again from their files); then the runner's headless device is back
// and holds what the frame shows.
class WindowDeviceSwap {
public:
    explicit WindowDeviceSwap(eng::RenderDevice* window) : headless_(eng::textures().device()) {
        eng::textures().setDevice(window);
    }
    ~WindowDeviceSwap() {
        eng::textures().setDevice(headless_);
        eng::DrawContext ctx;
        eng::buildFrame(ctx);
    }
    WindowDeviceSwap(const WindowDeviceSwap&) = delete;
    WindowDeviceSwap& operator=(const WindowDeviceSwap&) = delete;

private:
    eng::RenderDevice* headless_;
};

void pumpEvents() {
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
    }
}

// One window frame of the held scene. The present hands the frame to the GL
// driver; reading one pixel back waits until the rasteriser has finished it.
void drawHeldFrame(bench::BenchWindow& window, eng::DrawContext& ctx) {
    pumpEvents();
    eng::drawFrame(ctx, *window.device());
    window.finishFrame();
}

// Manual time: each iteration is one window frame of the scene frozen at its
// heaviest frame (game time does not advance).
void BM_WindowScene(benchmark::State& state, const std::string& scene, bench::WindowPath path) {
    bench::BenchWindow window(state, path);
    if (!window.device()) return;
    const auto& heaviest = heaviestFrames();
    const auto it = heaviest.find(scene);
    if (it == heaviest.end()) {
        state.SkipWithError("the journey does not visit the scene");
        return;
    }
    const int64_t target = it->second.frame;

    headless::Runner runner(bench::benchOptions());
    int64_t frame = 0;
    bool measured = false;
    double totalMs = 0, worstMs = 0, overdraw = 0, emptyMs = 0;
    int drawCalls = 0;
    bench::FrameTimes times;
    double cpuMs = 0;
    double blended = 0, unblended = 0;  // screens' worth of pixels, GL renderer only
    size_t quads = 0;
    runner.setFrameObserver([&] {
        eng::DrawContext ctx;
        eng::buildFrame(ctx);  // what the game's own frame uploads
        if (++frame != target) return;
        measured = true;
        overdraw = bench::overdraw(ctx.quads, kScreen);
        quads = ctx.quads.size();
        WindowDeviceSwap swap(window.device());
        for (int i = 0; i < kWarmUpFrames; ++i) drawHeldFrame(window, ctx);
        const double cpuStart = bench::processCpuMs();
        for (auto _ : state) {
            const double start = bench::nowMs();
            drawHeldFrame(window, ctx);
            const double ms = bench::nowMs() - start;
            totalMs += ms;
            times.add(ms);
            worstMs = std::max(worstMs, ms);
            state.SetIterationTime(ms / 1000);
        }
        cpuMs = (bench::processCpuMs() - cpuStart) / static_cast<double>(state.iterations());
        drawCalls = window.drawCalls();
        if (const gl::GlFrameStats* stats = window.glStats()) {
            blended = stats->blendedPixels / (kScreen.width * kScreen.height);
            unblended = stats->unblendedPixels / (kScreen.width * kScreen.height);
        }
        // The floor under every frame: clearing, presenting and reading back
        // an empty one, which no renderer saves on.
        const std::vector<eng::Quad> none;
        const double start = bench::nowMs();
        for (int i = 0; i < kEmptyFrames; ++i) {
            pumpEvents();
            window.device()->drawFrame(none);
            window.finishFrame();
        }
        emptyMs = (bench::nowMs() - start) / kEmptyFrames;
    });
    runner.launch();
    for (const headless::Command& command : bench::journeyCommands()) {
        if (measured) break;
        bench::play(runner, {command});
    }
    runner.setFrameObserver(nullptr);
    if (!measured) {
        state.SkipWithError("the replayed journey ended before the scene's heaviest frame");
        return;
    }
    state.SetLabel(window.rendererName());
    state.counters["fps"] = static_cast<double>(state.iterations()) / (totalMs / 1000);
    state.counters["overdraw"] = overdraw;
    state.counters["quads"] = static_cast<double>(quads);
    state.counters["frame"] = static_cast<double>(target);
    state.counters["worst_ms"] = worstMs;
    state.counters["draw_calls"] = drawCalls;
    state.counters["empty_frame_ms"] = emptyMs;
    state.counters["median_frame_ms"] = times.median();
    state.counters["process_cpu_ms"] = cpuMs;
    if (path == bench::WindowPath::Gl) {
        state.counters["blended_screens"] = blended;
        state.counters["unblended_screens"] = unblended;
    }
}

// The journey as the window plays it: every picture on the window's GL
// device and every frame drawn into the window.
class WindowBackend : public headless::Backend {
public:
    explicit WindowBackend(eng::RenderDevice& renderer) : renderer_(renderer) {}
    eng::MediaDecoder& decoder() override { return decoder_; }
    eng::RenderDevice& renderer() override { return renderer_; }
    eng::AudioDevice& audio() override { return audio_; }
    bool writePng(const eng::Image&, const std::string&, std::string* error) override {
        if (error) *error = "no shots in this benchmark";
        return false;
    }

private:
    eng::RenderDevice& renderer_;
    sdl::SdlMediaDecoder decoder_;
    sdl::SdlAudioDevice audio_{"dummy"};
};

// The window's peak resident size over the whole journey, GL driver and
// pictures on the device included. Run in a process of its own (scripts/bench):
// the peak is the process's.
void BM_WindowJourneyMemory(benchmark::State& state) {
    bench::BenchWindow window(state, bench::WindowPath::Gl);
    if (!window.device()) return;
    state.counters["window_rss_MiB"] = bench::residentMiB();
    for (auto _ : state) {
        headless::Runner runner(bench::benchOptions(), std::make_unique<WindowBackend>(*window.device()));
        eng::DrawContext ctx;
        runner.setFrameObserver([&] {
            pumpEvents();
            eng::drawFrame(ctx, *window.device());
        });
        runner.launch();
        bench::play(runner, bench::journeyCommands());
        runner.setFrameObserver(nullptr);
        state.counters["device_textures_MiB"] = static_cast<double>(eng::textures().deviceBytes()) / 1048576;
        state.counters["cpu_pictures_MiB"] = static_cast<double>(eng::textures().cpuPictureBytes()) / 1048576;
        state.counters["atlas_pages"] =
            static_cast<double>(static_cast<gl::GlRenderDevice*>(window.device())->atlasPageCount());
    }
    state.counters["peak_rss_MiB"] = bench::peakResidentMiB();
    state.SetLabel(window.rendererName());
}
BENCHMARK(BM_WindowJourneyMemory)->Iterations(1)->Unit(benchmark::kMillisecond);

const bool kRegistered = [] {
    for (const std::string& scene : bench::sceneNames()) {
        for (bench::WindowPath path : {bench::WindowPath::Gl, bench::WindowPath::Sdl}) {
            const std::string name = "BM_WindowScene/" + scene + "/" + bench::pathName(path);
            benchmark::RegisterBenchmark(name.c_str(), BM_WindowScene, scene, path)
                ->UseManualTime()
                ->Iterations(kTimedFrames)
                ->Unit(benchmark::kMillisecond);
        }
    }
    return true;
}();

}  // namespace
