// The draw list a frame hands to the renderer: affine transforms, texture
// sub-rectangles and the quads collected while the scene tree is visited.
#pragma once

#include <vector>

#include "base.h"
#include "media.h"

namespace eng {

// 2D affine transform: x' = a x + c y + tx, y' = b x + d y + ty.
struct Affine {
    float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;
    Vec2 apply(Vec2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    Affine operator*(const Affine& r) const;  // this after r
    Affine inverse() const;
    // Bit for bit the same six numbers (-0 and 0 differ).
    bool sameAs(const Affine& o) const;
};

// Collects draw quads while the tree is visited. The quad list keeps its
// storage when cleared, so a frame that reuses the context allocates nothing.
struct DrawContext {
    std::vector<Quad> quads;
    Affine designToScreen;  // design units (y up) to target pixels (y down)
    FrameClip clip;         // what of the list the renderer keeps inside the design area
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
void appendScreenQuad(DrawContext& ctx, const Affine& nodeToScreen, const Rect& rect, TextureHandle texture,
                      const UvRect& uv, Color4B color, BlendMode blend);

}  // namespace eng
