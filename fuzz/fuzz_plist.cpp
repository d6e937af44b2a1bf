// Feeds arbitrary bytes to the emitter property-list parser: it must answer
// with a configuration or an error, never crash, hang or run out of memory.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/engine/engine_context.h"
#include "platform/engine/graph/node.h"
#include "platform/engine/media/texture.h"
#include "platform/engine/particles/particles.h"

namespace {

// A few coarse frames of the accepted emitter, drawn once.
void simulate(const eng::EmitterConfig& config) {
    eng::Node* root = eng::Node::create();
    eng::ParticleSystem* ps = eng::ParticleSystem::createWithConfig(config, "fuzz");
    root->addChild(ps);
    for (int i = 0; i < 8; ++i) ps->update(0.25f);
    eng::DrawContext ctx;
    root->visit(ctx, eng::Affine{}, 1.0f);
    eng::autoreleasePool().drain();
    eng::textures().clear();  // random picture names would pile up
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    std::string error;
    auto config = eng::parseEmitterPlist(text, &error);
    if (!config) {
        if (error.empty()) std::abort();  // every rejection names its reason
        return 0;
    }
    // What the parser accepts must be safe to simulate.
    if (config->maxParticles <= 0 || config->maxParticles > 20000) std::abort();
    if (!(config->life >= 0) || !std::isfinite(config->duration)) std::abort();
    if (config->palette.size() > eng::kMaxPaletteColours) std::abort();
    for (const eng::Color4F& c : config->palette)
        if (!(c.r >= 0 && c.r <= 1 && c.g >= 0 && c.g <= 1 && c.b >= 0 && c.b <= 1)) std::abort();
    simulate(*config);
    return 0;
}
