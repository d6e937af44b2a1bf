#include "platform/engine/core/quad.h"

namespace eng {

namespace {
constexpr uint32_t kGlZero = 0;
constexpr uint32_t kGlOne = 1;
constexpr uint32_t kGlOneMinusSrcAlpha = 0x0303;
}  // namespace

BlendMode blendModeFor(BlendFunc f) {
    if (f.dst == kGlOne) return BlendMode::Additive;
    if (f.src == kGlOne && f.dst == kGlOneMinusSrcAlpha) return BlendMode::Premultiplied;
    if (f.src == kGlOne && f.dst == kGlZero) return BlendMode::Opaque;
    return BlendMode::Alpha;
}

}  // namespace eng
