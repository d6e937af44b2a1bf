// The draw list a frame hands to the renderer: texture sub-rectangles and the
// quads collected while the scene tree is visited.
#pragma once

#include <cmath>
#include <cstdint>
#include <vector>

#include "platform/engine/core/affine.h"
#include "platform/engine/core/base.h"
#include "platform/engine/devices/media.h"

namespace eng {

// Collects draw quads while the tree is visited. The quad list keeps its
// storage when cleared, so a frame that reuses the context allocates nothing.
struct DrawContext {
    std::vector<Quad> quads;
    Affine designToScreen;  // design units (y up) to target pixels (y down)
    FrameClip clip;         // what of the list the renderer keeps inside the design area
    // Set by a visit: changes whenever designToScreen does, so nodes keep
    // their screen transforms while it stays.
    uint64_t screenVersion = 0;
    // The device works out turned quads' corners itself: a turned sprite may
    // go as a TurnedQuad (see quad.h).
    bool deviceTurns = false;
};

// A texture sub-rectangle: u0,v0 the top-left corner, u1,v1 the bottom-right.
struct UvRect {
    float u0 = 0, v0 = 0, u1 = 1, v1 = 1;
};

// Appends one quad covering `rect` (node coordinates) through nodeToDesign and
// the context's designToScreen. Texture 0 draws a solid colour. A fully
// transparent quad is skipped.
void appendQuad(DrawContext& ctx, const Affine& nodeToDesign, const Rect& rect, TextureHandle texture,
                const UvRect& uv, Color4B color, BlendMode blend);
// The same through a node-to-screen transform that already holds designToScreen.
inline void appendScreenQuad(DrawContext& ctx, const Affine& m, const Rect& rect, TextureHandle texture,
                             const UvRect& uv, Color4B color, BlendMode blend) {
    if (color.a == 0 || rect.size.width == 0 || rect.size.height == 0) return;
    // Each corner is (a x + c y) + tx, (b x + d y) + ty, as Affine::apply
    // computes it; the four corners share their products.
    const float x0 = rect.minX(), x1 = rect.maxX(), y0 = rect.minY(), y1 = rect.maxY();
    const float ax0 = m.a * x0, ax1 = m.a * x1, cy0 = m.c * y0, cy1 = m.c * y1;
    const float bx0 = m.b * x0, bx1 = m.b * x1, dy0 = m.d * y0, dy1 = m.d * y1;
    const uint8_t r = color.r, g = color.g, b = color.b, a = color.a;
    // Built whole in place: no zeroing first.
    ctx.quads.push_back(Quad{texture,
                             blend,
                             QuadForm::Corners,
                             {{{ax0 + cy1 + m.tx, bx0 + dy1 + m.ty, uv.u0, uv.v0, r, g, b, a},
                               {ax0 + cy0 + m.tx, bx0 + dy0 + m.ty, uv.u0, uv.v1, r, g, b, a},
                               {ax1 + cy1 + m.tx, bx1 + dy1 + m.ty, uv.u1, uv.v0, r, g, b, a},
                               {ax1 + cy0 + m.tx, bx1 + dy0 + m.ty, uv.u1, uv.v1, r, g, b, a}}}});
}

// Appends one turned quad: `rect` in node coordinates, the node at `position`
// in its parent, turned and scaled about `anchor` (node units), the parent
// mapped to the screen by parentToScreen. For a device that turns quads.
inline void appendTurnedQuad(DrawContext& ctx, const Affine& parentToScreen, Vec2 position, float degrees,
                             float scaleX, float scaleY, Vec2 anchor, const Rect& rect, TextureHandle texture,
                             const UvRect& uv, Color4B color, BlendMode blend) {
    if (color.a == 0 || rect.size.width == 0 || rect.size.height == 0) return;
    const float ax = anchor.x, ay = anchor.y;
    const Affine& p = parentToScreen;
    // Built whole in place: no zeroing first.
    Quad q;
    q.texture = texture;
    q.blend = blend;
    q.form = QuadForm::Turned;
    q.turned = TurnedQuad{p.a,
                          p.b,
                          p.c,
                          p.d,
                          p.tx,
                          p.ty,
                          position.x,
                          position.y,
                          degrees,
                          scaleX,
                          scaleY,
                          rect.minX() - ax,
                          rect.minY() - ay,
                          rect.maxX() - ax,
                          rect.maxY() - ay,
                          uv.u0,
                          uv.v0,
                          uv.u1,
                          uv.v1,
                          color.r,
                          color.g,
                          color.b,
                          color.a};
    ctx.quads.push_back(q);
}

// Whether a turn is (or may be) a whole number of quarter turns, which the
// corners keep exact on the CPU: degrees / 90 is a whole number exactly then,
// and also for some far turns that lose their fraction in floats.
inline bool mayBeWholeQuarters(float degrees) {
    const float quarters = degrees / 90.0f;
    return quarters == std::trunc(quarters) || std::isnan(quarters);
}

// Rounds half away from zero, as lround does, for 0 <= x < 2^23: there the
// fraction x - trunc(x) is exact.
inline uint8_t roundedByte(float x) {
    const int whole = static_cast<int>(x);
    return static_cast<uint8_t>(x - static_cast<float>(whole) >= 0.5f ? whole + 1 : whole);
}

}  // namespace eng
