// A decoded picture as the engine passes it between its parts.
#pragma once

#include <cstdint>
#include <vector>

namespace eng {

// 8-bit RGBA, rows top to bottom, premultiplied = false.
struct Image {
    int width = 0, height = 0;
    std::vector<uint8_t> pixels;  // width * height * 4
};

}  // namespace eng
