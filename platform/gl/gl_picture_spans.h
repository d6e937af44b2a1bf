// What a picture's texels say about how to draw it, found on the CPU when it is
// created: whether it is opaque throughout, its colour premultiplied by alpha,
// and for a large picture the spans worth drawing.
//
// Large pictures are looked at in tiles: a tile whose texels (and the ones
// filtering reaches past its edge) are all transparent is not drawn, and one
// whose texels are all opaque is drawn without blending. Neighbouring tiles of
// a kind in a row make one span, drawn as one piece of the quad. Tiles are as
// small as keeps a picture to kMostSpans pieces: every piece costs the
// rasteriser two triangles to set up.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/engine/core/image.h"

namespace gl {

constexpr int kTiles[] = {16, 32, 64};
constexpr size_t kMostSpans = 96;
constexpr int kSmallestTiled = 128 * 128;  // texels

struct Span {
    int x0, y0, x1, y1;  // texels
    bool opaque;
};

bool allOpaque(const eng::Image& image);
// The picture's colour multiplied by its alpha, rounded.
std::vector<uint8_t> premultiplied(const eng::Image& image);
// The spans of a large picture that is neither all opaque nor all visible, at
// one tile size; none when tiling would save nothing.
std::vector<Span> visibleSpans(const eng::Image& image, int tile);
// The spans at the smallest tile size that keeps to kMostSpans; none for a
// small picture or one too ragged to be worth its pieces.
std::vector<Span> visibleSpans(const eng::Image& image);

}  // namespace gl
