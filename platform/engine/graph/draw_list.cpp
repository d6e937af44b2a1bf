// The quads a node appends to the draw list.
#include "platform/engine/graph/draw_list.h"

namespace eng {

void appendQuad(DrawContext& ctx, const Affine& nodeToDesign, const Rect& rect, TextureHandle texture,
                const UvRect& uv, Color4B color, BlendMode blend) {
    if (color.a == 0 || rect.size.width == 0 || rect.size.height == 0) return;
    appendScreenQuad(ctx, ctx.designToScreen * nodeToDesign, rect, texture, uv, color, blend);
}

}  // namespace eng
