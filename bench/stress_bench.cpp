// The sprite stress scene in an OpenGL window: drawn by the engine (through the
// GL renderer, and through SDL's renderer), and by a minimal loop that hands
// the same quads straight to SDL2's renderer. The SFML peers are in
// stress_sfml.cpp. Each runs at 10,000 and at 50,000 sprites.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <utility>

#include "bench_support.h"
#include "bench_window.h"
#include "hosts/session.h"
#include "platform/engine/engine_context.h"
#include "platform/sdl/sdl_render_device.h"
#include "platform/sdl/sdl_window_view.h"
#include "stress_model.h"

namespace {

constexpr double kFrame = 1.0 / 60;

// An SDL window on a real display (Xvfb here), or a skip.
struct DisplayWindow {
    bool video = false, up = false;
    SDL_Window* window = nullptr;
    explicit DisplayWindow(benchmark::State& state) : video(bench::openX11Video()) {
        if (!video) {
            state.SkipWithError("no X11 display after 10 tries (scripts/bench starts Xvfb)");
            return;
        }
        window = SDL_CreateWindow("stress", 0, 0, 768, 1024, SDL_WINDOW_SHOWN);
        up = window != nullptr;
        if (!up) state.SkipWithError(SDL_GetError());
    }
    ~DisplayWindow() {
        if (window) SDL_DestroyWindow(window);
        if (video) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
};

void pumpEvents() {
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
    }
}

// The view the director draws for: the stress window, 768 x 1024.
class FixedView : public eng::View {
public:
    eng::Size frameSize() const override { return {768, 1024}; }
    const std::string& title() const override { return title_; }

private:
    std::string title_ = "stress";
};

// The stress scene in the engine: a layer of sprites (10,000 unless told)
// that a schedule moves every frame.
class EngineStressScene {
public:
    explicit EngineStressScene(eng::RenderDevice* device, int count = bench::StressModel::kCount)
        : session_({}, {nullptr, device, nullptr, &view_}), model_(count) {
        eng::Director& director = eng::director();
        director.setDesignResolutionSize(768, 1024, eng::ResolutionPolicy::ShowAll);
        for (int k = 0; k < bench::StressModel::kPictures; ++k)
            pictures_[k] = eng::textures().fromImage(bench::StressModel::picture(k));
        eng::Scene* scene = eng::Scene::create();
        eng::Layer* layer = eng::Layer::create();
        scene->addChild(layer);
        for (int i = 0; i < model_.count(); ++i) {
            sprites_.push_back(eng::Sprite::createWithTexture(pictures_[model_.pictureOf(i)]));
            layer->addChild(sprites_.back());
        }
        layer->schedule([this](float) { move(); }, 0, "move");
        director.runWithScene(scene);
    }
    ~EngineStressScene() {
        eng::director().reset();
        for (auto& p : pictures_) eng::textures().discard(*p);
    }
    EngineStressScene(const EngineStressScene&) = delete;
    EngineStressScene& operator=(const EngineStressScene&) = delete;

    // One frame of the engine's own work; the draw list is left in ctx.
    void frame(eng::DrawContext& ctx, double* updateMs, double* buildMs) {
        eng::Director& director = eng::director();
        const double start = bench::nowMs();
        director.mainLoop(kFrame);
        const double updated = bench::nowMs();
        eng::buildFrame(ctx);
        *updateMs += updated - start;
        *buildMs += bench::nowMs() - updated;
    }
    // Time spent in the scene's own schedule (the game's work: the poses),
    // summed since the last call.
    double takeGameMs() { return std::exchange(gameMs_, 0); }
    int count() const { return model_.count(); }

private:
    void move() {
        const double start = bench::nowMs();
        const auto t = static_cast<float>(eng::director().gameTime());
        for (int i = 0; i < model_.count(); ++i) {
            const bench::StressPose p = model_.at(i, t);
            eng::Sprite* s = sprites_[static_cast<size_t>(i)];
            s->setPosition(p.x, p.y);
            s->setRotation(p.rotation);
            s->setOpacity(p.alpha);
        }
        gameMs_ += bench::nowMs() - start;
    }
    FixedView view_;
    hosts::Session session_;  // the engine wired to the device, and let go of it at the end
    const bench::StressModel model_;
    eng::TexturePtr pictures_[bench::StressModel::kPictures];
    std::vector<eng::Sprite*> sprites_;
    double gameMs_ = 0;
};

void BM_StressEngine(benchmark::State& state, bench::WindowPath path) {
    bench::BenchWindow window(state, path);
    if (!window.device()) return;
    EngineStressScene scene(window.device(), static_cast<int>(state.range(0)));
    eng::DrawContext ctx;
    // Built here and handed to the device, as eng::drawFrame does it.
    ctx.deviceTurns = window.device()->turnsQuads();
    double updateMs = 0, buildMs = 0;
    const double cpuStart = bench::processCpuMs();
    bench::FrameTimes times;
    for (auto _ : state) {
        times.lap();
        pumpEvents();
        scene.frame(ctx, &updateMs, &buildMs);
        window.device()->drawFrame(ctx.quads);
    }
    const auto frames = static_cast<double>(state.iterations());
    state.counters["update_ms"] = updateMs / frames;
    state.counters["build_ms"] = buildMs / frames;
    state.counters["draw_calls"] = window.drawCalls();
    times.lap();
    state.counters["process_cpu_ms"] = (bench::processCpuMs() - cpuStart) / frames;
    state.counters["median_frame_ms"] = times.median();
    state.SetLabel(window.rendererName());
}
BENCHMARK_CAPTURE(BM_StressEngine, gl, bench::WindowPath::Gl)
    ->Arg(10000)
    ->Arg(50000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(3);
BENCHMARK_CAPTURE(BM_StressEngine, sdl, bench::WindowPath::Sdl)
    ->Arg(10000)
    ->Arg(50000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(3);

// The engine's own work on the stress scene, without a device: what it adds
// to the frame before the renderer gets the quads. The scene's schedule, which
// computes every pose (the game's share), is timed apart and left out of
// engine_ns_per_sprite; the setters it calls stay in.
void BM_StressEngineCpu(benchmark::State& state) {
    EngineStressScene scene(nullptr, static_cast<int>(state.range(0)));
    eng::DrawContext ctx;
    double updateMs = 0, buildMs = 0;
    scene.frame(ctx, &updateMs, &buildMs);  // the first frame sizes the draw list
    updateMs = buildMs = 0;
    scene.takeGameMs();
    for (auto _ : state) scene.frame(ctx, &updateMs, &buildMs);
    const auto frames = static_cast<double>(state.iterations());
    const double gameMs = scene.takeGameMs() / frames;
    state.counters["update_ms"] = updateMs / frames;
    state.counters["build_ms"] = buildMs / frames;
    state.counters["game_ms"] = gameMs;
    state.counters["sprites"] = scene.count();
    state.counters["engine_ns_per_sprite"] =
        (updateMs / frames + buildMs / frames - gameMs) * 1e6 / scene.count();
}
BENCHMARK(BM_StressEngineCpu)->Arg(1000)->Arg(10000)->Arg(50000)->Unit(benchmark::kMillisecond);

// The same scene held still: what a frame costs when nothing moves.
void BM_StressEngineCpuStill(benchmark::State& state) {
    EngineStressScene scene(nullptr, static_cast<int>(state.range(0)));
    eng::director().getRunningScene()->gameLayer()->unscheduleAll();
    eng::DrawContext ctx;
    double updateMs = 0, buildMs = 0;
    for (auto _ : state) scene.frame(ctx, &updateMs, &buildMs);
    const auto frames = static_cast<double>(state.iterations());
    state.counters["engine_ns_per_sprite"] = (updateMs + buildMs) / frames * 1e6 / scene.count();
}
BENCHMARK(BM_StressEngineCpuStill)->Arg(10000)->Arg(50000)->Unit(benchmark::kMillisecond);

// The same quads, computed straight from the model into SDL_RenderGeometry,
// one call per picture.
void BM_StressSdlRaw(benchmark::State& state) {
    const auto count = static_cast<int>(state.range(0));
    DisplayWindow display(state);
    if (!display.up) return;
    SDL_Renderer* renderer = SDL_CreateRenderer(display.window, -1, SDL_RENDERER_ACCELERATED);
    if (!renderer) {
        state.SkipWithError(SDL_GetError());
        return;
    }
    const bench::StressModel model(count);
    SDL_Texture* textures[bench::StressModel::kPictures];
    float halves[bench::StressModel::kPictures];
    for (int k = 0; k < bench::StressModel::kPictures; ++k) {
        const eng::Image image = bench::StressModel::picture(k);
        textures[k] = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC,
                                        image.width, image.height);
        SDL_UpdateTexture(textures[k], nullptr, image.pixels.data(), image.width * 4);
        SDL_SetTextureBlendMode(textures[k], SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(textures[k], SDL_ScaleModeLinear);
        halves[k] = static_cast<float>(image.width) / 2;
    }
    const int perPicture = count / bench::StressModel::kPictures;
    std::vector<SDL_Vertex> vertices(static_cast<size_t>(perPicture) * 4);
    std::vector<int> indices;
    for (int q = 0; q < perPicture; ++q) {
        for (int i : {0, 1, 3, 0, 3, 2}) indices.push_back(q * 4 + i);
    }
    int64_t frame = 0;
    const double cpuStart = bench::processCpuMs();
    bench::FrameTimes times;
    for (auto _ : state) {
        times.lap();
        pumpEvents();
        ++frame;
        const auto t = static_cast<float>(static_cast<double>(frame) * kFrame);
        SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
        SDL_RenderClear(renderer);
        for (int k = 0; k < bench::StressModel::kPictures; ++k) {
            for (int q = 0; q < perPicture; ++q) {
                const bench::StressPose p = model.at(k * perPicture + q, t);
                const float turn = p.rotation * 3.14159265f / 180, c = std::cos(turn) * halves[k],
                            s = std::sin(turn) * halves[k];
                const float cx = p.x, cy = bench::StressModel::kHeight - p.y;
                const SDL_Color colour{255, 255, 255, p.alpha};
                SDL_Vertex* v = &vertices[static_cast<size_t>(q) * 4];
                v[0] = {{cx - c + s, cy - s - c}, colour, {0, 0}};
                v[1] = {{cx - c - s, cy - s + c}, colour, {0, 1}};
                v[2] = {{cx + c + s, cy + s - c}, colour, {1, 0}};
                v[3] = {{cx + c - s, cy + s + c}, colour, {1, 1}};
            }
            SDL_RenderGeometry(renderer, textures[k], vertices.data(), static_cast<int>(vertices.size()),
                               indices.data(), static_cast<int>(indices.size()));
        }
        SDL_RenderPresent(renderer);
    }
    times.lap();
    state.counters["process_cpu_ms"] =
        (bench::processCpuMs() - cpuStart) / static_cast<double>(state.iterations());
    state.counters["median_frame_ms"] = times.median();
    for (SDL_Texture* t : textures) SDL_DestroyTexture(t);
    SDL_DestroyRenderer(renderer);
}
BENCHMARK(BM_StressSdlRaw)->Arg(10000)->Arg(50000)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3);

}  // namespace
