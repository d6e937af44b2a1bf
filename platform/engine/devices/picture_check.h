// The check every picture decoder makes before its library sees the bytes: the
// game's pictures are PNG files, and one that is cut short or damaged (a chunk
// running past the end, a checksum that does not match) or larger than any
// texture could hold is refused here, so a broken picture gives one clear line
// of ours instead of a library's complaints, and no buffer is sized for it.
#pragma once

#include <cstdint>
#include <vector>

namespace eng {

constexpr uint32_t kMaxPictureSide = 8192;

bool isIntactPng(const std::vector<uint8_t>& bytes);

}  // namespace eng
