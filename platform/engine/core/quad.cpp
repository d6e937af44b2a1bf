/*
 * Maps a blend pair to one of the four modes of BlendMode, and turns a turned quad into four
 * corner vertices by way of turnedToScreen.
 */
#include "platform/engine/core/quad.h"

#include <cmath>
#include <numbers>

namespace eng {

namespace {
constexpr uint32_t kGlZero = 0;
constexpr uint32_t kGlOne = 1;
constexpr uint32_t kGlOneMinusSrcAlpha = 0x0303;
}  // namespace

BlendMode blendModeFor(BlendFunc f) {
    // Tested before any source factor is looked at, so every pair that adds to the destination
    // counts as additive. Pairs matching no test fall back to Alpha.
    if (f.dst == kGlOne) return BlendMode::Additive;
    if (f.src == kGlOne && f.dst == kGlOneMinusSrcAlpha) return BlendMode::Premultiplied;
    if (f.src == kGlOne && f.dst == kGlZero) return BlendMode::Opaque;
    return BlendMode::Alpha;
}

Quad withCorners(const Quad& q) {
    if (q.form != QuadForm::Turned) return q;
    const TurnedQuad& t = q.turned;
    const float radians = t.degrees * std::numbers::pi_v<float> / 180.0f;
    const float cosR = std::cos(radians), sinR = std::sin(radians);
    const Affine m = turnedToScreen(t, cosR, sinR);
    const auto corner = [&](float x, float y, float u, float v) {
        const Vec2 p = m.apply({x, y});
        return Vertex{p.x, p.y, u, v, t.r, t.g, t.b8, t.alpha};
    };
    Quad out;
    out.texture = q.texture;
    out.blend = q.blend;
    out.form = QuadForm::Corners;
    // The order is the one Quad::v sets; the top corners pair y1 with v0, the bottom ones y0 with
    // v1.
    out.v[0] = corner(t.x0, t.y1, t.u0, t.v0);
    out.v[1] = corner(t.x0, t.y0, t.u0, t.v1);
    out.v[2] = corner(t.x1, t.y1, t.u1, t.v0);
    out.v[3] = corner(t.x1, t.y0, t.u1, t.v1);
    return out;
}

}  // namespace eng
