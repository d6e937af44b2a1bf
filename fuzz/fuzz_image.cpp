// Feeds arbitrary bytes to the picture decoder: it must give a picture whose
// pixels match its size, or nothing, never crash, hang or exhaust memory. Each
// input goes in twice: as it is, and with its PNG chunk checksums made right,
// so that damage inside the chunks (as a crafted file would carry it) gets past
// the checksum test to the PNG library.
#include <zlib.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "platform/sdl/sdl_media_decoder.h"

namespace {

uint32_t bigEndian32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) << 24 | static_cast<uint32_t>(p[1]) << 16 |
           static_cast<uint32_t>(p[2]) << 8 | p[3];
}

std::vector<uint8_t> withChecksumsMadeRight(std::vector<uint8_t> bytes) {
    for (size_t at = 8; at + 12 <= bytes.size();) {
        const uint64_t length = bigEndian32(&bytes[at]);
        if (length > bytes.size() - at - 12) break;
        uint8_t* type = &bytes[at + 4];
        const uLong crc = crc32(0, type, static_cast<uInt>(length + 4));
        uint8_t* out = type + 4 + length;
        out[0] = static_cast<uint8_t>(crc >> 24);
        out[1] = static_cast<uint8_t>(crc >> 16);
        out[2] = static_cast<uint8_t>(crc >> 8);
        out[3] = static_cast<uint8_t>(crc);
        at += 12 + static_cast<size_t>(length);
    }
    return bytes;
}

void decode(sdl::SdlMediaDecoder& decoder, const std::vector<uint8_t>& bytes) {
    const std::optional<eng::Image> image = decoder.decodeImage(bytes);
    if (!image) return;
    if (image->width <= 0 || image->height <= 0) std::abort();
    if (image->pixels.size() != static_cast<size_t>(image->width) * static_cast<size_t>(image->height) * 4)
        std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static sdl::SdlMediaDecoder decoder;
    const std::vector<uint8_t> bytes(data, data + size);
    decode(decoder, bytes);
    decode(decoder, withChecksumsMadeRight(bytes));
    return 0;
}
