// The font files a text node renders with, each read once.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace eng::detail {

// A font file as read: its bytes, or why it is unusable. Whether the bytes
// make a font is the decoder's to tell.
struct FontFile {
    std::shared_ptr<const std::vector<uint8_t>> bytes;  // null when unusable
    std::string failure;                                // why, when unusable
};
// The engine's font files by path, each read once.
using FontFiles = std::unordered_map<std::string, FontFile>;

}  // namespace eng::detail
