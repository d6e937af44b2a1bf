// A frame on the screen: the director's draw list, handed to a render device.
// Every host and benchmark draws its frames through these, so that what the
// window, the browser, a shot and a measured frame show is built one way.
#pragma once

#include "platform/engine/devices/media.h"
#include "platform/engine/graph/draw_list.h"

namespace eng {

// Replaces ctx's quads with what the director shows now (its screen mapping
// and clip included); the quads' storage is kept from frame to frame.
void buildFrame(DrawContext& ctx);

// Builds the frame into ctx and has the device render and present it.
void drawFrame(DrawContext& ctx, RenderDevice& device);

}  // namespace eng
