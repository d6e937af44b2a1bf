// The affine maths of the draw list and the quads a node appends to it.
#include "platform/engine/draw_list.h"

#include <cstring>

namespace eng {

bool Affine::sameAs(const Affine& o) const { return std::memcmp(this, &o, sizeof(Affine)) == 0; }

Affine Affine::inverse() const {
    const float det = a * d - b * c;
    if (det == 0) return Affine{0, 0, 0, 0, 0, 0};
    const float inv = 1.0f / det;
    Affine m;
    m.a = d * inv;
    m.b = -b * inv;
    m.c = -c * inv;
    m.d = a * inv;
    m.tx = (c * ty - d * tx) * inv;
    m.ty = (b * tx - a * ty) * inv;
    return m;
}

void appendQuad(DrawContext& ctx, const Affine& nodeToDesign, const Rect& rect, TextureHandle texture,
                const UvRect& uv, Color4B color, BlendMode blend) {
    if (color.a == 0 || rect.size.width == 0 || rect.size.height == 0) return;
    appendScreenQuad(ctx, ctx.designToScreen * nodeToDesign, rect, texture, uv, color, blend);
}

}  // namespace eng
