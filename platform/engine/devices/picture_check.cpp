/*
 * Walks a PNG chunk by chunk, testing each length against the file and then each checksum, until
 * the end chunk; no pixel data is unpacked.
 */
#include "platform/engine/devices/picture_check.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>

namespace eng {
namespace {

uint32_t bigEndian32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) << 24 | static_cast<uint32_t>(p[1]) << 16 |
           static_cast<uint32_t>(p[2]) << 8 | p[3];
}

}  // namespace

bool isIntactPng(const std::vector<uint8_t>& bytes) {
    static const uint8_t kSignature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    // 24 bytes reach through the signature, the first chunk's length and type, and the width and
    // height read below.
    if (bytes.size() < 24 || !std::equal(std::begin(kSignature), std::end(kSignature), bytes.begin()))
        return false;
    if (std::memcmp(&bytes[12], "IHDR", 4) != 0) return false;
    const uint32_t w = bigEndian32(&bytes[16]), h = bigEndian32(&bytes[20]);
    if (w == 0 || h == 0 || w > kMaxPictureSide || h > kMaxPictureSide) return false;
    for (size_t at = 8; at + 12 <= bytes.size();) {
        const uint64_t length = bigEndian32(&bytes[at]);
        // The loop condition keeps this subtraction from wrapping.
        if (length > bytes.size() - at - 12) return false;
        const uint8_t* type = &bytes[at + 4];
        // The checksum covers type and data but not the length field, hence length + 4.
        const uLong crc = crc32(0, type, static_cast<uInt>(length + 4));
        if (crc != bigEndian32(type + 4 + length)) return false;
        if (std::memcmp(type, "IEND", 4) == 0) return true;
        at += 12 + static_cast<size_t>(length);
    }
    return false;  // no end chunk: cut short
}

}  // namespace eng
