#include "platform/engine/frame_draw.h"

#include "platform/engine/engine_context.h"
#include "platform/engine/frame/director.h"

namespace eng {

void buildFrame(DrawContext& ctx) {
    ctx.quads.clear();
    eng::director().buildDrawList(ctx);
}

void drawFrame(DrawContext& ctx, RenderDevice& device) {
    ctx.deviceTurns = device.turnsQuads();
    buildFrame(ctx);
    device.drawFrame(ctx.quads, ctx.clip);
}

}  // namespace eng
