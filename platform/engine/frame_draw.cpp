#include "frame_draw.h"

#include "director.h"

namespace eng {

void buildFrame(DrawContext& ctx) {
    ctx.quads.clear();
    Director::instance().buildDrawList(ctx);
}

void drawFrame(DrawContext& ctx, RenderDevice& device) {
    buildFrame(ctx);
    device.drawFrame(ctx.quads, ctx.clip);
}

}  // namespace eng
