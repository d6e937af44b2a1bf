// Speed of headless runs: the game on the virtual clock, a shot, a state dump.
#include <benchmark/benchmark.h>

#include "bench_support.h"

namespace {

// A full launch and 60 s of game time: the loading screen fills and hands over
// to the title screen, which then idles with its animations.
void BM_HeadlessSixtySecondsThroughLoadingAndTitle(benchmark::State& state) {
    int64_t frames = 0;
    for (auto _ : state) {
        headless::Runner runner(bench::benchOptions());
        runner.launch();
        runner.wait(60);
        frames += 3600;
        benchmark::DoNotOptimize(runner.runningLayer());
    }
    state.SetItemsProcessed(frames);
    state.counters["frames/s"] = benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_HeadlessSixtySecondsThroughLoadingAndTitle)->Unit(benchmark::kMillisecond);

// One frame of game time on the title screen.
void BM_TitleScreenFrame(benchmark::State& state) {
    headless::Runner runner(bench::benchOptions());
    runner.launch();
    runner.wait(12);
    for (auto _ : state) runner.frames(1);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_TitleScreenFrame)->Unit(benchmark::kMicrosecond);

// Drawing the title screen in software at the window size (what a shot costs
// before PNG encoding).
void BM_RenderTitleScreen(benchmark::State& state) {
    headless::Options options = bench::benchOptions();
    options.windowWidth = static_cast<int>(state.range(0));
    options.windowHeight = static_cast<int>(state.range(1));
    headless::Runner runner(options);
    runner.launch();
    runner.wait(12);
    for (auto _ : state) benchmark::DoNotOptimize(runner.renderImage());
}
BENCHMARK(BM_RenderTitleScreen)->Args({768, 1024})->Args({1536, 2048})->Unit(benchmark::kMillisecond);

// The state dump after a minute of events.
void BM_DumpJson(benchmark::State& state) {
    headless::Runner runner(bench::benchOptions());
    runner.launch();
    runner.wait(60);
    size_t bytes = 0;
    for (auto _ : state) {
        const std::string json = runner.dumpJson();
        bytes += json.size();
        benchmark::DoNotOptimize(json.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(bytes));
}
BENCHMARK(BM_DumpJson)->Unit(benchmark::kMicrosecond);

}  // namespace
