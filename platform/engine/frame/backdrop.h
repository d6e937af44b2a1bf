// The bars beside a letterboxed design area, filled with the scene's own
// background continued outward instead of black.
#pragma once

#include <string>

#include "platform/engine/graph/draw_list.h"
#include "platform/engine/media/texture.h"

namespace eng {

// The scene's background is the first picture among the clipped quads that
// covers the whole clip rectangle square to the screen. When the package has
// its backdrop (see backdropNameOf), that picture fills the bars: the same
// room painted on a larger canvas, centred on the background and matching it
// where they meet; past the backdrop's own edges (a screen of a shape it does
// not reach) its edge colours carry on. Without a backdrop the colours along
// the background's edges (see EdgeColors) carry on across the bars, the
// picture's own beside the design area, softening and deepening a little
// toward the screen's edge. `brightness` (0 to 1) dims all of it, as a fade
// does. Without a background the bars stay black.
void appendBackdrop(TextureCache& textures, DrawContext& ctx, const FrameClip& area, Size frame,
                    float brightness);

// The backdrop of a background picture: "bg_spa.png" has "bg_spa_backdrop.png".
std::string backdropNameOf(const std::string& background);
// A backdrop's pixel covers this many of its background's pixels each way: it
// is scenery, the bars show it at half the background's detail.
constexpr float kBackdropPixel = 2;

}  // namespace eng
