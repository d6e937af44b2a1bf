// Engine-internal: which frame phase is running, so that work started during a
// phase (an action run from an action's callback, a schedule made inside a
// scheduled call) waits for the next frame instead of running out of order.
#pragma once

#include <cstdint>

namespace eng::detail {

struct FramePass {
    uint64_t actions = 0;    // number of the current (or last) action pass
    uint64_t schedules = 0;  // number of the current (or last) schedule pass
    bool inActions = false;
    bool inSchedules = false;
    // Set when the tree changes shape or order, a scene starts, a node the
    // last walk left out gets work, or a node it holds is destroyed: the walk
    // must be made again.
    bool workMoved = false;
    // The number of the director's last walk (0 = none); a node that walk
    // found carries it.
    uint64_t walk = 0;
};

FramePass& framePass();

}  // namespace eng::detail
