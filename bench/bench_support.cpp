#include "bench_support.h"

#include <array>
#include <cmath>
#include <cstring>
#include <fstream>
#include <set>
#include <sstream>
#include <stdexcept>
#include <thread>

#include "hosts/desktop/memory_policy.h"
#include "platform/ads/ad_bridge.h"
#include "platform/engine/engine_context.h"

namespace bench {

namespace {

// The benchmarks' memory and timings come from the allocator the game's
// process runs with, set before anything allocates much or starts a thread.
const bool kGameAllocator = (desktop::returnLargeBlocksToSystem(), true);

}  // namespace

headless::Options benchOptions() {
    static const bool quiet = [] {
        ads::AdBridge::setBackend(std::make_unique<ads::SilentAdBackend>());
        return true;
    }();
    (void)quiet;
    headless::Options options;
    options.assetsDir = GLIMMER_ASSETS;
    return options;
}

const std::vector<headless::Command>& journeyCommands() {
    static const std::vector<headless::Command> commands = [] {
        std::ifstream in(GLIMMER_JOURNEY);
        std::vector<headless::Command> parsed;
        std::string error;
        if (!in || !headless::parseScript(in, &parsed, &error))
            throw std::runtime_error("cannot read " GLIMMER_JOURNEY ": " + error);
        return parsed;
    }();
    return commands;
}

void play(headless::Runner& runner, const std::vector<headless::Command>& commands) {
    std::ostringstream out;
    std::string error;
    if (headless::runCommands(runner, commands, out, &error) != 0) throw std::runtime_error(error);
}

std::string drawnSceneName() {
    const eng::Director& d = eng::director();
    eng::Scene* scene = d.getRunningScene();
    if (d.isFading() && d.fadeElapsed() >= d.fadeDuration() / 2) scene = d.getNextScene();
    const eng::Layer* layer = scene ? scene->gameLayer() : nullptr;
    return layer ? layer->className() : "";
}

const std::vector<std::string>& sceneNames() {
    static const std::vector<std::string> names = {"LoadingScreen", "HelloWorldScene", "spa_view",
                                                   "MakeUpScene", "dressup_view"};
    return names;
}

namespace {

using Polygon = std::vector<eng::Vec2>;

// One Sutherland-Hodgman step: keeps the part where inside(p) holds.
template <class Inside, class Cross>
Polygon clipEdge(const Polygon& in, Inside inside, Cross cross) {
    Polygon out;
    for (size_t i = 0; i < in.size(); ++i) {
        const eng::Vec2 a = in[i], b = in[(i + 1) % in.size()];
        if (inside(a)) out.push_back(a);
        if (inside(a) != inside(b)) out.push_back(cross(a, b));
    }
    return out;
}

double area(const Polygon& p) {
    double twice = 0;
    for (size_t i = 0; i < p.size(); ++i) {
        const eng::Vec2 a = p[i], b = p[(i + 1) % p.size()];
        twice += static_cast<double>(a.x) * b.y - static_cast<double>(b.x) * a.y;
    }
    return std::abs(twice) / 2;
}

double onScreenArea(const eng::Quad& q, float w, float h) {
    Polygon p = {{q.v[0].x, q.v[0].y}, {q.v[1].x, q.v[1].y}, {q.v[3].x, q.v[3].y}, {q.v[2].x, q.v[2].y}};
    auto atX = [](float x) {
        return [x](eng::Vec2 a, eng::Vec2 b) {
            return eng::Vec2(x, a.y + (b.y - a.y) * (x - a.x) / (b.x - a.x));
        };
    };
    auto atY = [](float y) {
        return [y](eng::Vec2 a, eng::Vec2 b) {
            return eng::Vec2(a.x + (b.x - a.x) * (y - a.y) / (b.y - a.y), y);
        };
    };
    p = clipEdge(
        p, [](eng::Vec2 v) { return v.x >= 0; }, atX(0));
    p = clipEdge(
        p, [w](eng::Vec2 v) { return v.x <= w; }, atX(w));
    p = clipEdge(
        p, [](eng::Vec2 v) { return v.y >= 0; }, atY(0));
    p = clipEdge(
        p, [h](eng::Vec2 v) { return v.y <= h; }, atY(h));
    return p.size() < 3 ? 0 : area(p);
}

void collectTextures(eng::Node* node, std::set<const eng::Texture*>* out) {
    if (auto* sprite = dynamic_cast<eng::Sprite*>(node); sprite && sprite->getTexture())
        out->insert(sprite->getTexture().get());
    if (auto* emitter = dynamic_cast<eng::ParticleSystem*>(node); emitter && emitter->getTexture())
        out->insert(emitter->getTexture().get());
    for (eng::Node* child : node->getChildren()) collectTextures(child, out);
}

}  // namespace

double overdraw(const std::vector<eng::Quad>& quads, eng::Size screen) {
    double covered = 0;
    for (const eng::Quad& q : quads) covered += onScreenArea(q, screen.width, screen.height);
    return covered / (static_cast<double>(screen.width) * screen.height);
}

size_t sceneTextureBytes() {
    eng::Scene* scene = eng::director().getRunningScene();
    if (!scene) return 0;
    std::set<const eng::Texture*> textures;
    collectTextures(scene, &textures);
    size_t bytes = 0;
    for (const eng::Texture* t : textures) bytes += static_cast<size_t>(t->size.width * t->size.height * 4);
    return bytes;
}

namespace {

double statusMiB(const char* key) {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind(key, 0) == 0) return std::stod(line.substr(std::strlen(key))) / 1024.0;
    }
    return 0;
}

}  // namespace

void paceWhileWarming(double launchMs) {
    const eng::Warmup& warmup = eng::warmup();
    const double gameMs = eng::director().gameTime() * 1000;
    while (warmup.pending() > 0 && nowMs() - launchMs < gameMs)
        std::this_thread::sleep_for(std::chrono::microseconds(100));
}

double residentMiB() { return statusMiB("VmRSS:"); }

double peakResidentMiB() { return statusMiB("VmHWM:"); }

}  // namespace bench
