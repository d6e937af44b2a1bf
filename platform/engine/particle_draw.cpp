// Drawing an emitter: one quad per live particle, in the parent's space.
#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/engine/draw_list.h"
#include "platform/engine/particle_textures.h"
#include "platform/engine/particles.h"

namespace eng {

namespace {

constexpr float kDegToRad = 3.14159265358979f / 180.0f;

float clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }

}  // namespace

using detail::emitterTextureHandle;

// ---------------------------------------------------------------------------
// Drawing
// ---------------------------------------------------------------------------

namespace {

// lround(clamp01(v) * 255), without the library call.
uint8_t toByte(float v) { return roundedByte(clamp01(v) * 255.0f); }

// The particle's half-diagonal axes, turned by `turn` radians. No turn at all
// needs no trigonometry: the cosine of a zero is 1 and its sine the zero itself.
void turnedAxes(float turn, float half, Vec2& ax, Vec2& ay) {
    if (turn == 0) {
        ax = {1.0f * half, turn * half};
    } else {
        ax = {std::cos(turn) * half, std::sin(turn) * half};
    }
    ay = {-ax.y, ax.x};
}

// Room for `more` quads, growing geometrically so a frame of many emitters
// does not reallocate once per emitter.
void makeRoom(std::vector<Quad>& quads, size_t more) {
    const size_t needed = quads.size() + more;
    if (needed > quads.capacity()) quads.reserve(std::max(needed, 2 * quads.capacity()));
}

}  // namespace

void ParticleSystem::draw(DrawContext& ctx) {
    if (particles_.empty() || !texture_) return;
    // Particles live in the parent's space: drawTransform() is this node's,
    // so the local part is taken off again.
    const Affine& local = nodeToParentTransform();
    const Affine toScreen = ctx.designToScreen * drawTransform() * local.inverse();
    const BlendMode blend = blendModeFor(config_.blend);
    const TextureHandle handle = emitterTextureHandle(*texture_);
    const Color4B tint = displayedColor();
    const float opacity = static_cast<float>(tint.a) / 255.0f;
    const bool premultiply = blend == BlendMode::Premultiplied;
    const float sizeScale = std::sqrt(std::abs(local.a * local.d - local.b * local.c));
    const float tintR = tint.r, tintG = tint.g, tintB = tint.b;

    using P = ParticlePool;
    const float *px = particles_[P::PosX], *py = particles_[P::PosY];
    const float *sx = particles_[P::StartX], *sy = particles_[P::StartY];
    const float *red = particles_[P::Red], *green = particles_[P::Green];
    const float *blue = particles_[P::Blue], *alphas = particles_[P::Alpha];
    const float *sizes = particles_[P::Size], *rotations = particles_[P::Rotation];
    const size_t n = particles_.size();
    makeRoom(ctx.quads, n);

    for (size_t i = 0; i < n; ++i) {
        float a = clamp01(alphas[i]) * opacity;
        uint8_t alpha = toByte(a);
        float half = sizes[i] * sizeScale * 0.5f;
        if (alpha == 0 || half <= 0) continue;
        float k = premultiply ? a : 1.0f;
        uint8_t r = toByte(clamp01(red[i]) * tintR / 255.0f * k);
        uint8_t g = toByte(clamp01(green[i]) * tintG / 255.0f * k);
        uint8_t b = toByte(clamp01(blue[i]) * tintB / 255.0f * k);

        // The emitter's scale and rotation shape each particle's path from
        // where it was emitted; the emitter's later moves do not.
        Vec2 offset(local.a * px[i] + local.c * py[i], local.b * px[i] + local.d * py[i]);
        Vec2 centre = Vec2(sx[i], sy[i]) + offset;
        Vec2 ax, ay;
        turnedAxes(-rotations[i] * kDegToRad, half, ax, ay);  // clockwise positive

        const Vec2 left = centre - ax, right = centre + ax;
        const Vec2 c0 = toScreen.apply(left + ay), c1 = toScreen.apply(left - ay);
        const Vec2 c2 = toScreen.apply(right + ay), c3 = toScreen.apply(right - ay);
        // Built whole in place: no zeroing first.
        ctx.quads.push_back(Quad{handle,
                                 blend,
                                 {{c0.x, c0.y, 0, 0, r, g, b, alpha},
                                  {c1.x, c1.y, 0, 1, r, g, b, alpha},
                                  {c2.x, c2.y, 1, 0, r, g, b, alpha},
                                  {c3.x, c3.y, 1, 1, r, g, b, alpha}}});
    }
}

}  // namespace eng
