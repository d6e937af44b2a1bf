// Drawing an emitter: one quad per live particle, in the parent's space.
#include <algorithm>
#include <cmath>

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

uint8_t toByte(float v) { return static_cast<uint8_t>(std::lround(clamp01(v) * 255.0f)); }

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

        Quad q;
        q.texture = handle;
        q.blend = blend;
        const Vec2 corners[4] = {centre - ax + ay, centre - ax - ay, centre + ax + ay, centre + ax - ay};
        const float us[4] = {0, 0, 1, 1}, vs[4] = {0, 1, 0, 1};
        for (int i = 0; i < 4; ++i) {
            Vec2 at = toScreen.apply(corners[i]);
            q.v[i] = Vertex{at.x, at.y, us[i], vs[i], r, g, b, alpha};
        }
        ctx.quads.push_back(q);
    }
}

}  // namespace eng
