// What a frame is drawn from: textured quads, their blending and the clip that
// keeps the first of them inside a rectangle.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/engine/core/affine.h"

namespace eng {

using TextureHandle = uint32_t;  // 0 = none

enum class BlendMode : uint8_t { Alpha, Additive, Premultiplied, Opaque };

// A source/destination blend pair as particle files give it (GL enum values).
struct BlendFunc {
    uint32_t src = 0x0302;  // GL_SRC_ALPHA
    uint32_t dst = 0x0303;  // GL_ONE_MINUS_SRC_ALPHA
};
BlendMode blendModeFor(BlendFunc f);

struct Vertex {
    float x, y;  // screen pixels, origin top-left
    float u, v;  // 0..1
    uint8_t r, g, b, a;
};

// A turned quad before its corners are worked out: its node's position,
// turn and scale, the rectangle it covers (node units, less the anchor) and
// the parent's node-to-screen transform. A device that turns quads itself
// (on the GPU) takes these as they are, which spares the sine and cosine of
// every turned sprite on the CPU.
struct TurnedQuad {
    float a, b, c, d, tx, ty;  // the parent's node-to-screen transform
    float x, y;                // position in the parent
    float degrees;             // clockwise
    float scaleX, scaleY;
    float x0, y0, x1, y1;  // the covered rectangle, relative to the anchor
    float u0, v0, u1, v1;  // texture corners: u0,v0 top-left
    uint8_t r, g, b8, alpha;
};

// How a quad of the draw list is given: by its corners, or (only for a device
// that asks for them) as a turned quad.
enum class QuadForm : uint8_t { Corners, Turned };

// One textured quad of the draw list.
struct Quad {
    TextureHandle texture = 0;
    BlendMode blend = BlendMode::Alpha;
    QuadForm form = QuadForm::Corners;
    union {
        Vertex v[4];  // top-left, bottom-left, top-right, bottom-right
        TurnedQuad turned;
    };
};
static_assert(sizeof(TurnedQuad) == sizeof(Vertex) * 4, "a turned quad takes the corners' room");

// A turned quad's node-to-screen transform for its turn's cosine and sine: the
// node's own (scaled, turned, moved; its anchor is already off the rectangle)
// followed by the parent's.
inline Affine turnedToScreen(const TurnedQuad& t, float cosR, float sinR) {
    const Affine parent{t.a, t.b, t.c, t.d, t.tx, t.ty};
    return parent * Affine{t.scaleX * cosR, -t.scaleX * sinR, t.scaleY * sinR, t.scaleY * cosR, t.x, t.y};
}

// The quad by its corners: a turned one worked out on the CPU (the same
// corners up to rounding), any other as it is.
Quad withCorners(const Quad& q);

// Keeps the first `quads` quads of a frame inside a rectangle of target pixels
// (origin top-left); the quads after them, and every quad when `quads` is 0,
// may draw anywhere.
struct FrameClip {
    size_t quads = 0;
    int x = 0, y = 0, width = 0, height = 0;
    bool operator==(const FrameClip&) const = default;
};

}  // namespace eng
