// Small helpers for tests that hand a renderer quads and read its pixels back.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "platform/engine/devices/media.h"

namespace testing_support {

// A quad from (x0, y0) to (x1, y1) in screen pixels, the whole texture on it.
inline eng::Quad quad(float x0, float y0, float x1, float y1, eng::Color4B c, eng::TextureHandle t = 0,
                      eng::BlendMode blend = eng::BlendMode::Alpha) {
    eng::Quad q;
    q.texture = t;
    q.blend = blend;
    q.v[0] = {x0, y0, 0, 0, c.r, c.g, c.b, c.a};
    q.v[1] = {x0, y1, 0, 1, c.r, c.g, c.b, c.a};
    q.v[2] = {x1, y0, 1, 0, c.r, c.g, c.b, c.a};
    q.v[3] = {x1, y1, 1, 1, c.r, c.g, c.b, c.a};
    return q;
}

inline std::array<uint8_t, 4> pixel(const eng::Image& image, int x, int y) {
    const uint8_t* p =
        &image.pixels[(static_cast<size_t>(y) * static_cast<size_t>(image.width) + static_cast<size_t>(x)) *
                      4];
    return {p[0], p[1], p[2], p[3]};
}

}  // namespace testing_support
