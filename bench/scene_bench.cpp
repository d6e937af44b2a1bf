// Scene creation: cold (empty texture cache), warm (every picture cached), and
// the limit, decoding only the PNGs the scene loads. Creation includes the
// first draw list, which uploads the pictures.
#include <benchmark/benchmark.h>

#include <map>
#include <thread>

#include "bench_support.h"
#include "platform/engine/engine_context.h"
#include "scenes/dressup/dressup_view.h"
#include "scenes/loading/loading_screen.h"
#include "scenes/makeup/makeup_scene.h"
#include "scenes/spa/spa_view.h"
#include "scenes/title/hello_world_scene.h"

namespace {

using Factory = eng::Scene* (*)();

const std::map<std::string, Factory>& factories() {
    static const std::map<std::string, Factory> all = {{"LoadingScreen", &LoadingScreen::createScene},
                                                       {"HelloWorldScene", &HelloWorldScene::createScene},
                                                       {"spa_view", &spa_view::createScene},
                                                       {"MakeUpScene", &MakeUpScene::createScene},
                                                       {"dressup_view", &dressup_view::createScene}};
    return all;
}

// Forwards to the real decoder and keeps the bytes of every picture decoded.
class RecordingDecoder : public eng::MediaDecoder {
public:
    explicit RecordingDecoder(eng::MediaDecoder& inner) : inner_(inner) {}
    std::optional<eng::Image> decodeImage(const std::vector<uint8_t>& bytes) override {
        // The warm-up decodes on its own thread: only the scene's own pictures count.
        if (std::this_thread::get_id() == owner_) pictures.push_back(bytes);
        return inner_.decodeImage(bytes);
    }
    std::optional<eng::Image> renderText(const std::vector<uint8_t>& font, int size, const std::string& text,
                                         float w, float h, eng::TextAlign a, eng::TextVAlign v) override {
        return inner_.renderText(font, size, text, w, h, a, v);
    }
    std::vector<std::vector<uint8_t>> pictures;

private:
    eng::MediaDecoder& inner_;
    std::thread::id owner_ = std::this_thread::get_id();
};

// The scene as the director would start it: created, then drawn once.
void createAndDraw(Factory factory) {
    eng::Scene* scene = factory();
    eng::DrawContext ctx;
    ctx.designToScreen = eng::director().designToScreen();
    scene->visit(ctx, eng::Affine{}, 1.0f);
    benchmark::DoNotOptimize(ctx.quads.data());
}

// The scenes are measured alone: the launch's warm-up (and the one a loading
// screen starts) would decode on another core meanwhile.
void forgetScenes() {
    eng::warmup().stop();
    eng::autoreleasePool().drain();
}

void BM_SceneCreate(benchmark::State& state, const std::string& name, bool warm) {
    headless::Runner runner(bench::benchOptions());
    runner.launch();
    forgetScenes();
    const Factory factory = factories().at(name);
    eng::TextureCache& cache = eng::textures();
    createAndDraw(factory);
    forgetScenes();
    for (auto _ : state) {
        if (!warm) {
            state.PauseTiming();
            cache.clear();
            state.ResumeTiming();
        }
        createAndDraw(factory);
        state.PauseTiming();
        forgetScenes();
        state.ResumeTiming();
    }
    state.counters["pictures"] = static_cast<double>(cache.size());
}

// The limit: decoding the scene's pictures from their bytes, nothing else.
void BM_ScenePngDecode(benchmark::State& state, const std::string& name) {
    headless::Runner runner(bench::benchOptions());
    runner.launch();
    forgetScenes();
    eng::TextureCache& cache = eng::textures();
    RecordingDecoder recorder(*cache.decoder());
    eng::MediaDecoder* real = cache.decoder();
    cache.clear();
    cache.setDecoder(&recorder);
    createAndDraw(factories().at(name));
    forgetScenes();
    cache.setDecoder(real);
    size_t pixels = 0;
    for (auto _ : state) {
        for (const auto& bytes : recorder.pictures) {
            auto image = real->decodeImage(bytes);
            pixels += image ? image->pixels.size() / 4 : 0;
        }
    }
    state.counters["pictures"] = static_cast<double>(recorder.pictures.size());
    state.counters["Mpixels"] = static_cast<double>(pixels) / 1e6 / static_cast<double>(state.iterations());
}

const bool kRegistered = [] {
    for (const std::string& name : bench::sceneNames()) {
        benchmark::RegisterBenchmark(("BM_SceneCreate/" + name + "/cold").c_str(), BM_SceneCreate, name,
                                     false)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("BM_SceneCreate/" + name + "/warm").c_str(), BM_SceneCreate, name, true)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("BM_ScenePngDecode/" + name).c_str(), BM_ScenePngDecode, name)
            ->Unit(benchmark::kMillisecond);
    }
    return true;
}();

}  // namespace
