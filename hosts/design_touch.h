// A touch given in design units reaches the game the way a finger's does: it is
// turned into pixels of the window under the show-all policy and handed to the
// director, which maps it back to design units. The headless runner's script
// commands and a recorded window session both go through this one conversion,
// so a replay puts every touch on the very point (to the last bit of a float)
// that the recorded session gave the game.
#pragma once

#include "platform/engine/engine.h"

namespace hosts {

// The window pixel (origin top left, y down) a design point is drawn at, in a
// window of `window` pixels: uniform scale by the smaller ratio, centred.
eng::Vec2 designToWindowPixel(eng::Vec2 design, eng::Size window);

// Queues the touch for the director's next frame, through window pixels.
void queueDesignTouch(eng::TouchPhase phase, int finger, eng::Vec2 design, eng::Size window);

}  // namespace hosts
