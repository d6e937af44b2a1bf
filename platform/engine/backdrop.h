// The bars beside a letterboxed design area, filled with the scene's own
// background continued outward instead of black.
#pragma once

#include "draw_list.h"

namespace eng {

// The scene's background is the first picture among the clipped quads that
// covers the whole clip rectangle square to the screen. The colours along its
// edges (see EdgeColors) carry on across the bars, the picture's own beside
// the design area, softening and deepening a little toward the screen's edge.
// `brightness` (0 to 1) dims all of it, as a fade does. Without such a
// picture the bars stay black.
void appendBackdrop(DrawContext& ctx, const FrameClip& area, Size frame, float brightness);

}  // namespace eng
