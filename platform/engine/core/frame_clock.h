// The frames run so far and the game time they add up to: kept by the
// director, read by whatever stamps or times things by the frame.
#pragma once

#include <cstdint>

namespace eng {

struct FrameClock {
    int64_t frames = 0;
    double seconds = 0;
};

}  // namespace eng
