// The bars beside a letterboxed design area, filled with the scene's own
// background continued outward instead of black.
#pragma once

#include "draw_list.h"

namespace eng {

// The scene's background is the first picture among the clipped quads that
// covers the whole clip rectangle square to the screen. The colours along its
// edges (see EdgeColors) carry on across the bars, softening and darkening
// toward the screen's edge, with a soft shade along the design area's border.
// `scale` is pixels per design unit; `brightness` (0 to 1) dims all of it, as
// a fade does. Without such a picture the bars stay black.
void appendBackdrop(DrawContext& ctx, const FrameClip& area, Size frame, float scale, float brightness);

}  // namespace eng
