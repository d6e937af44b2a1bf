// Drawing an emitter: one quad per live particle, in the parent's space.
#include <algorithm>
#include <cmath>

#include "platform/engine/particle_textures.h"
#include "platform/engine/particles.h"

namespace eng {

namespace {

constexpr float kDegToRad = 3.14159265358979f / 180.0f;

// std::clamp's result (NaN stays NaN), without its branches.
float clamp01(float v) { return std::min(std::max(v, 0.0f), 1.0f); }

}  // namespace

using detail::emitterTextureHandle;

// ---------------------------------------------------------------------------
// Drawing
// ---------------------------------------------------------------------------

namespace {

// lround's result for 0..255, without the call; NaN gives 0, as it does there.
uint8_t toByte(float v) { return roundedByte(std::min(std::max(0.0f, v), 1.0f) * 255.0f); }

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

    ctx.quads.reserve(ctx.quads.size() + particles_.size());
    for (const Particle& p : particles_) {
        float a = clamp01(p.color.a) * opacity;
        uint8_t alpha = toByte(a);
        float half = p.size * sizeScale * 0.5f;
        if (alpha == 0 || half <= 0) continue;
        float k = premultiply ? a : 1.0f;
        uint8_t r = toByte(clamp01(p.color.r) * tint.r / 255.0f * k);
        uint8_t g = toByte(clamp01(p.color.g) * tint.g / 255.0f * k);
        uint8_t b = toByte(clamp01(p.color.b) * tint.b / 255.0f * k);

        // The emitter's scale and rotation shape each particle's path from
        // where it was emitted; the emitter's later moves do not.
        Vec2 offset(local.a * p.pos.x + local.c * p.pos.y, local.b * p.pos.x + local.d * p.pos.y);
        Vec2 centre = p.startPos + offset;
        float turn = -p.rotation * kDegToRad;  // clockwise positive
        Vec2 ax(std::cos(turn) * half, std::sin(turn) * half);
        Vec2 ay(-ax.y, ax.x);

        const Vec2 p0 = toScreen.apply(centre - ax + ay), p1 = toScreen.apply(centre - ax - ay);
        const Vec2 p2 = toScreen.apply(centre + ax + ay), p3 = toScreen.apply(centre + ax - ay);
        ctx.quads.push_back(Quad{handle,
                                 blend,
                                 {{p0.x, p0.y, 0, 0, r, g, b, alpha},
                                  {p1.x, p1.y, 0, 1, r, g, b, alpha},
                                  {p2.x, p2.y, 1, 0, r, g, b, alpha},
                                  {p3.x, p3.y, 1, 1, r, g, b, alpha}}});
    }
}

}  // namespace eng
