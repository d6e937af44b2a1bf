// The whole journey on the virtual clock: the headless runner's speed, and per
// scene the heaviest frame's overdraw, the engine's own work per frame, the
// scene switches, and memory.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <map>
#include <mutex>
#include <string_view>
#include <thread>

#include "bench_support.h"
#include "platform/engine/engine_context.h"

namespace {

constexpr int kRuns = 5;  // per-frame costs are the least of these runs

struct FrameCost {
    std::string scene;    // drawn scene
    std::string created;  // the scene a replace created in this frame, or ""
    double updateMs = 0;  // mainLoop
    double buildMs = 0;   // buildDrawList
    double overdraw = 0;
    size_t quads = 0;
};

// Plays the journey and records every frame.
std::vector<FrameCost> recordJourney() {
    headless::Runner runner(bench::benchOptions());
    eng::Director& director = eng::director();
    std::vector<FrameCost> frames;
    frames.reserve(6000);
    eng::Scene* lastNext = nullptr;
    double lastEnd = bench::nowMs();
    double launchMs = 0;
    runner.setFrameObserver([&] {
        FrameCost f;
        f.updateMs = bench::nowMs() - lastEnd;
        if (director.getNextScene() && director.getNextScene() != lastNext) {
            const eng::Layer* layer = director.getNextScene()->gameLayer();
            f.created = layer ? layer->className() : "";
        }
        lastNext = director.getNextScene();
        eng::DrawContext ctx;
        const double start = bench::nowMs();
        eng::buildFrame(ctx);
        f.buildMs = bench::nowMs() - start;
        f.scene = bench::drawnSceneName();
        f.overdraw = bench::overdraw(ctx.quads, eng::Size(768, 1024));
        f.quads = ctx.quads.size();
        frames.push_back(std::move(f));
        bench::paceWhileWarming(launchMs);
        lastEnd = bench::nowMs();
    });
    launchMs = bench::nowMs();
    runner.launch();
    lastEnd = bench::nowMs();
    bench::play(runner, bench::journeyCommands());
    runner.setFrameObserver(nullptr);
    return frames;
}

struct SceneFigures {
    double overdraw = 0;
    int64_t overdrawFrame = 0;
    size_t quads = 0;
    double engineMs = 0;  // update + build at the costliest frame that creates no scene
    int64_t engineFrame = 0;
    double meanEngineMs = 0;
    double coldSwitchMs = 0;  // the frame that creates the scene: first time, and later
    double warmSwitchMs = 0;
    int frames = 0;
};

const std::map<std::string, SceneFigures>& journeyFigures() {
    static const std::map<std::string, SceneFigures> figures = [] {
        std::vector<FrameCost> best = recordJourney();
        for (int run = 1; run < kRuns; ++run) {
            std::vector<FrameCost> again = recordJourney();
            for (size_t i = 0; i < best.size() && i < again.size(); ++i) {
                best[i].updateMs = std::min(best[i].updateMs, again[i].updateMs);
                best[i].buildMs = std::min(best[i].buildMs, again[i].buildMs);
            }
        }
        std::map<std::string, SceneFigures> out;
        std::map<std::string, int> creations;
        for (size_t i = 0; i < best.size(); ++i) {
            const FrameCost& f = best[i];
            SceneFigures& s = out[f.scene];
            ++s.frames;
            if (f.overdraw > s.overdraw) {
                s.overdraw = f.overdraw;
                s.overdrawFrame = static_cast<int64_t>(i + 1);
            }
            s.quads = std::max(s.quads, f.quads);
            const double engine = f.updateMs + f.buildMs;
            if (!f.created.empty()) {
                SceneFigures& c = out[f.created];
                double& slot = creations[f.created]++ == 0 ? c.coldSwitchMs : c.warmSwitchMs;
                slot = std::max(slot, engine);
                continue;
            }
            s.meanEngineMs += engine;
            if (engine > s.engineMs) {
                s.engineMs = engine;
                s.engineFrame = static_cast<int64_t>(i + 1);
            }
        }
        for (auto& [name, s] : out) s.meanEngineMs /= std::max(1, s.frames);
        return out;
    }();
    return figures;
}

// Manual time: the engine's own work at the scene's costliest frame.
void BM_SceneFrame(benchmark::State& state, const std::string& scene) {
    const auto& all = journeyFigures();
    const auto it = all.find(scene);
    if (it == all.end()) {
        state.SkipWithError("the journey does not visit the scene");
        return;
    }
    const SceneFigures& s = it->second;
    for (auto _ : state) state.SetIterationTime(s.engineMs / 1000);
    state.counters["overdraw"] = s.overdraw;
    state.counters["overdraw_frame"] = static_cast<double>(s.overdrawFrame);
    state.counters["quads"] = static_cast<double>(s.quads);
    state.counters["engine_ms"] = s.engineMs;
    state.counters["engine_frame"] = static_cast<double>(s.engineFrame);
    state.counters["mean_engine_ms"] = s.meanEngineMs;
    state.counters["cold_switch_ms"] = s.coldSwitchMs;
    state.counters["warm_switch_ms"] = s.warmSwitchMs;
}

// The engine's work per frame over one journey (its frame loop, without
// building the draw list): what the browser benchmark sets the page's own
// figure against, measured the same way.
void BM_JourneyEngineWork(benchmark::State& state) {
    double totalMs = 0;
    size_t frames = 0;
    for (auto _ : state) {
        const std::vector<FrameCost> costs = recordJourney();
        for (const FrameCost& f : costs) totalMs += f.updateMs;
        frames += costs.size();
    }
    state.counters["engine_ms_per_frame"] = totalMs / static_cast<double>(std::max<size_t>(1, frames));
    state.counters["frames"] = static_cast<double>(frames) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_JourneyEngineWork)->Iterations(1)->Unit(benchmark::kMillisecond);

// Resident memory while each scene is on the screen (VmRSS sampled every
// frame), the pictures its nodes hold, and every texture uploaded so far.
struct SceneMemory {
    double peakMiB = 0;
    double sceneTexturesMiB = 0;
};

struct JourneyMemory {
    std::map<std::string, SceneMemory> scenes;
    double peakMiB = 0;    // the process's VmHWM at the end
    double deviceMiB = 0;  // all textures uploaded by the end
};

JourneyMemory journeyMemory() {
    JourneyMemory out;
    headless::Runner runner(bench::benchOptions());
    runner.setFrameObserver([&] {
        eng::DrawContext ctx;
        eng::buildFrame(ctx);  // uploads what the frame shows
        SceneMemory& m = out.scenes[bench::drawnSceneName()];
        m.sceneTexturesMiB = std::max(m.sceneTexturesMiB, bench::sceneTextureBytes() / 1048576.0);
        m.peakMiB = std::max(m.peakMiB, bench::residentMiB());
    });
    runner.launch();
    bench::play(runner, bench::journeyCommands());
    runner.setFrameObserver(nullptr);
    out.peakMiB = bench::peakResidentMiB();
    out.deviceMiB = eng::textures().deviceBytes() / 1048576.0;
    return out;
}

void BM_Memory(benchmark::State& state, const std::string& scene) {
    static const JourneyMemory all = journeyMemory();
    for (auto _ : state) benchmark::DoNotOptimize(all.peakMiB);
    if (scene == "journey") {
        state.counters["peak_rss_MiB"] = all.peakMiB;
        state.counters["device_textures_MiB"] = all.deviceMiB;
        return;
    }
    const auto it = all.scenes.find(scene);
    if (it == all.scenes.end()) return;
    state.counters["peak_rss_MiB"] = it->second.peakMiB;
    state.counters["scene_textures_MiB"] = it->second.sceneTexturesMiB;
}

// The headless runner's speed over the whole journey (launch included).
void BM_JourneyHeadless(benchmark::State& state) {
    int64_t frames = 0;
    for (auto _ : state) {
        headless::Runner runner(bench::benchOptions());
        runner.launch();
        bench::play(runner, bench::journeyCommands());
        frames += eng::director().frameCount();
    }
    state.counters["frames/s"] = benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kIsRate);
    state.counters["frames"] = static_cast<double>(frames) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_JourneyHeadless)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2);

// Counts the pictures decoded over a journey: how many more than once, and
// how many on the main thread once the warm-up had nothing left to do.
class CountingDecoder : public eng::MediaDecoder {
public:
    explicit CountingDecoder(eng::MediaDecoder& inner) : inner_(inner) {}
    std::optional<eng::Image> decodeImage(const std::vector<uint8_t>& bytes) override {
        {
            std::lock_guard lock(mutex_);
            const size_t key = std::hash<std::string_view>{}(
                std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
            if (++times_[key] == 2) ++decodedAgain;
            if (std::this_thread::get_id() == main_) {
                ++onMainThread;
                // The count of handed-over files outlives runners: only this run's count.
                if (eng::warmup().adoptedCount() > adoptedBefore_ && eng::warmup().pending() == 0)
                    ++onMainThreadAfterWarmup;
            }
            ++decodes;
        }
        return inner_.decodeImage(bytes);
    }
    std::optional<eng::Image> renderText(const std::vector<uint8_t>& font, int size, const std::string& text,
                                         float w, float h, eng::TextAlign a, eng::TextVAlign v) override {
        return inner_.renderText(font, size, text, w, h, a, v);
    }
    int decodes = 0, decodedAgain = 0, onMainThread = 0, onMainThreadAfterWarmup = 0;

private:
    eng::MediaDecoder& inner_;
    std::mutex mutex_;
    std::map<size_t, int> times_;
    std::thread::id main_ = std::this_thread::get_id();
    size_t adoptedBefore_ = eng::warmup().adoptedCount();
};

void BM_JourneyDecodes(benchmark::State& state) {
    for (auto _ : state) {
        headless::Runner runner(bench::benchOptions());
        eng::TextureCache& cache = eng::textures();
        eng::MediaDecoder* real = cache.decoder();
        CountingDecoder counting(*real);
        cache.setDecoder(&counting);
        double launchMs = 0;
        runner.setFrameObserver([&] { bench::paceWhileWarming(launchMs); });
        launchMs = bench::nowMs();
        runner.launch();
        bench::play(runner, bench::journeyCommands());
        runner.setFrameObserver(nullptr);
        eng::warmup().stop();
        cache.setDecoder(real);
        state.counters["decodes"] = counting.decodes;
        state.counters["decoded_again"] = counting.decodedAgain;
        state.counters["main_thread"] = counting.onMainThread;
        state.counters["main_thread_after_warmup"] = counting.onMainThreadAfterWarmup;
    }
}
BENCHMARK(BM_JourneyDecodes)->Iterations(1)->Unit(benchmark::kMillisecond);

// When the launch's warm-up has handed over its last file, in seconds of a
// game paced to the wall clock as a device shows it (60 frames a second).
// scripts/bench runs it on two cores.
void BM_WarmupDone(benchmark::State& state) {
    double doneS = 0;
    for (auto _ : state) {
        headless::Runner runner(bench::benchOptions());
        const double launchMs = bench::nowMs();
        runner.launch();
        const eng::Warmup& warmup = eng::warmup();
        for (int frame = 0; frame < 60 * 60 && warmup.pending() > 0; ++frame) {
            runner.frames(1);
            bench::paceWhileWarming(launchMs);
        }
        doneS = warmup.pending() > 0 ? -1 : eng::director().gameTime();
    }
    state.counters["done_s"] = doneS;
}
BENCHMARK(BM_WarmupDone)->Iterations(1)->Unit(benchmark::kMillisecond);

const bool kRegistered = [] {
    for (const std::string& scene : bench::sceneNames()) {
        benchmark::RegisterBenchmark(("BM_SceneFrame/" + scene).c_str(), BM_SceneFrame, scene)
            ->UseManualTime()
            ->Iterations(1)
            ->Unit(benchmark::kMillisecond);
    }
    for (const std::string& scene : bench::sceneNames()) {
        benchmark::RegisterBenchmark(("BM_Memory/" + scene).c_str(), BM_Memory, scene)->Iterations(1);
    }
    benchmark::RegisterBenchmark("BM_Memory/journey", BM_Memory, std::string("journey"))->Iterations(1);
    return true;
}();

}  // namespace
