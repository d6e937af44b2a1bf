// The engine's work per live particle: emitters that keep their pools full,
// stepped and drawn into a draw list each frame, with no device behind them.
#include <benchmark/benchmark.h>

#include "bench_support.h"
#include "platform/engine/engine.h"

namespace {

constexpr double kFrame = 1.0 / 60;

// A busy emitter in gravity mode: particles born all the time, fading,
// growing, spinning and falling, each for about two seconds.
eng::EmitterConfig busyEmitter(int maxParticles) {
    eng::EmitterConfig c;
    c.maxParticles = maxParticles;
    c.life = 2;
    c.lifeVar = 0.5f;
    c.angleVar = 180;
    c.speed = 120;
    c.speedVar = 40;
    c.gravity = {0, -60};
    c.radialAccel = 10;
    c.tangentialAccel = 5;
    c.startSize = 24;
    c.startSizeVar = 8;
    c.endSize = 6;
    c.startSpin = 0;
    c.endSpin = 360;
    c.startColor = {1, 0.8f, 0.6f, 1};
    c.endColor = {0.6f, 0.4f, 1, 0};
    c.sourcePositionVar = {40, 40};
    return c;
}

// Four emitters over the screen, `total` particles between them once full.
void BM_ParticlesEngineCpu(benchmark::State& state) {
    const auto total = static_cast<int>(state.range(0));
    eng::Director& director = eng::director();
    director.setDesignResolutionSize(768, 1024, eng::ResolutionPolicy::ShowAll);
    eng::ParticleSystem::seedRandom(5);
    eng::Scene* scene = eng::Scene::create();
    eng::Layer* layer = eng::Layer::create();
    scene->addChild(layer);
    for (int k = 0; k < 4; ++k) {
        auto* emitter = eng::ParticleSystem::createWithConfig(busyEmitter(total / 4), "busy");
        emitter->setPosition(192 + 384 * (k % 2), 256 + 512 * (k / 2));
        layer->addChild(emitter);
    }
    director.runWithScene(scene);
    eng::DrawContext ctx;
    const auto frame = [&] {
        director.mainLoop(kFrame);
        ctx.quads.clear();
        ctx.designToScreen = director.designToScreen();
        director.buildDrawList(ctx);
    };
    for (int i = 0; i < 240; ++i) frame();  // four seconds: the pools are full
    double live = 0, ms = 0;
    for (auto _ : state) {
        const double start = bench::nowMs();
        frame();
        ms += bench::nowMs() - start;
        live += static_cast<double>(ctx.quads.size());
    }
    const double frames = static_cast<double>(state.iterations());
    state.counters["live_particles"] = live / frames;
    state.counters["engine_ns_per_particle"] = ms * 1e6 / live;
    director.reset();
}
BENCHMARK(BM_ParticlesEngineCpu)->Arg(4000)->Arg(20000)->Unit(benchmark::kMillisecond);

}  // namespace
