// PNG decoding on libpng with error and warning handlers of the game's own: a
// damaged picture is named by the game in one line, never described by the
// library on standard error (its default handlers print there).
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "platform/engine/core/image.h"

namespace sdl {

// Straight 8-bit RGBA, whatever the file's colour type, depth or interlacing;
// nothing for a file libpng cannot read whole.
std::optional<eng::Image> decodePng(const std::vector<uint8_t>& bytes);

}  // namespace sdl
