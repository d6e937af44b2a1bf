// What a frame is drawn from: textured quads, their blending and the clip that
// keeps the first of them inside a rectangle.
#pragma once

#include <cstddef>
#include <cstdint>

namespace eng {

using TextureHandle = uint32_t;  // 0 = none

enum class BlendMode { Alpha, Additive, Premultiplied, Opaque };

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

// One textured quad of the draw list.
struct Quad {
    TextureHandle texture = 0;
    BlendMode blend = BlendMode::Alpha;
    Vertex v[4];  // top-left, bottom-left, top-right, bottom-right
};

// Keeps the first `quads` quads of a frame inside a rectangle of target pixels
// (origin top-left); the quads after them, and every quad when `quads` is 0,
// may draw anywhere.
struct FrameClip {
    size_t quads = 0;
    int x = 0, y = 0, width = 0, height = 0;
    bool operator==(const FrameClip&) const = default;
};

}  // namespace eng
