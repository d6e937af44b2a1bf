// Scene-graph operations done in bulk: the costs that must grow with the
// number of nodes, actions or schedules, not with its square.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "platform/engine/engine.h"

namespace {

constexpr double kFrame = 1.0 / 60;

eng::Layer* freshLayer() {
    eng::Director& director = eng::director();
    director.reset();
    eng::Scene* scene = eng::Scene::create();
    eng::Layer* layer = eng::Layer::create();
    scene->addChild(layer);
    director.runWithScene(scene);
    return layer;
}

// Removing every child one by one, first added first.
void BM_RemoveChildren(benchmark::State& state) {
    const auto count = static_cast<size_t>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        eng::Layer* layer = freshLayer();
        std::vector<eng::Node*> nodes;
        for (size_t i = 0; i < count; ++i) {
            nodes.push_back(eng::Node::create());
            layer->addChild(nodes.back());
        }
        layer->getChildren();
        state.ResumeTiming();
        for (eng::Node* n : nodes) layer->removeChild(n);
        layer->getChildren();
    }
    eng::director().reset();
}
BENCHMARK(BM_RemoveChildren)->Arg(50000)->Unit(benchmark::kMillisecond);

// One frame in which every action of a node ends.
void BM_ActionsEndingTogether(benchmark::State& state) {
    const auto count = static_cast<int>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        eng::Layer* layer = freshLayer();
        eng::Node* n = eng::Node::create();
        layer->addChild(n);
        for (int i = 0; i < count; ++i) n->runAction(eng::DelayTime::create(0.001f));
        state.ResumeTiming();
        eng::director().mainLoop(kFrame);
    }
    eng::director().reset();
}
BENCHMARK(BM_ActionsEndingTogether)->Arg(5000)->Unit(benchmark::kMillisecond);

// One frame in which every one-shot schedule of a node fires.
void BM_OneShotSchedules(benchmark::State& state) {
    const auto count = static_cast<int>(state.range(0));
    std::vector<std::string> keys;
    for (int i = 0; i < count; ++i) keys.push_back("once " + std::to_string(i));
    for (auto _ : state) {
        state.PauseTiming();
        eng::Layer* layer = freshLayer();
        state.ResumeTiming();
        for (const std::string& key : keys) layer->scheduleOnce([](float) {}, 0, key);
        eng::director().mainLoop(kFrame);
    }
    eng::director().reset();
}
BENCHMARK(BM_OneShotSchedules)->Arg(4000)->Unit(benchmark::kMillisecond);

// One child brought to the front of many, and the next draw order.
void BM_ReorderOne(benchmark::State& state) {
    eng::Layer* layer = freshLayer();
    std::vector<eng::Node*> nodes;
    for (int i = 0; i < state.range(0); ++i) {
        nodes.push_back(eng::Node::create());
        layer->addChild(nodes.back(), i % 7);
    }
    layer->getChildren();
    size_t next = 0;
    for (auto _ : state) {
        layer->reorderChild(nodes[next++ % nodes.size()], 10);
        benchmark::DoNotOptimize(layer->getChildren().data());
    }
    eng::director().reset();
}
BENCHMARK(BM_ReorderOne)->Arg(10000)->Unit(benchmark::kMicrosecond);

}  // namespace
