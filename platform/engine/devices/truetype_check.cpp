/*
 * Walks a font's table directory from raw bytes and stops at the first fault, leaving its reason
 * through refuse. The header and directory bounds are tested before any record is read, and each
 * table's bounds before its bytes are summed. One checksum routine serves both the tables and the
 * whole file.
 */
#include "platform/engine/devices/truetype_check.h"

#include <cstring>

namespace eng {
namespace {

constexpr size_t kOffsetTableSize = 12, kRecordSize = 16;
// What the whole file sums to once 'head' holds its checksum adjustment.
constexpr uint32_t kWholeFileSum = 0xB1B0AFBA;

uint32_t bigEndian32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) << 24 | static_cast<uint32_t>(p[1]) << 16 |
           static_cast<uint32_t>(p[2]) << 8 | p[3];
}

// The sum of big-endian 32-bit words, the last one padded with zeros.
uint32_t checksum(const uint8_t* data, size_t length) {
    // Unsigned overflow is part of the result: the sum is kept modulo 2^32.
    uint32_t sum = 0;
    size_t i = 0;
    for (; i + 4 <= length; i += 4) sum += bigEndian32(data + i);
    if (i < length) {
        // The one to three leftover bytes fill the high end of the word: for length 6, bytes 4 and
        // 5 count as b4 b5 00 00.
        uint8_t last[4] = {0, 0, 0, 0};
        std::memcpy(last, data + i, length - i);
        sum += bigEndian32(last);
    }
    return sum;
}

bool refuse(std::string* reason, const std::string& why) {
    if (reason) *reason = why;
    return false;
}

std::string tagName(const uint8_t* tag) {
    std::string name(reinterpret_cast<const char*>(tag), 4);
    for (char& c : name) {
        // Bytes from 0x80 up are caught either way: they are negative where char is signed, and
        // above 0x7e where it is not.
        if (c < 0x20 || c > 0x7e) c = '?';
    }
    return "'" + name + "'";
}

}  // namespace

bool checkTrueTypeTables(const std::vector<uint8_t>& bytes, std::string* reason) {
    if (bytes.empty()) return refuse(reason, "the file is empty");
    if (bytes.size() < kOffsetTableSize) return refuse(reason, "too short for a font");
    const uint32_t version = bigEndian32(bytes.data());
    if (version != 0x00010000 && version != 0x74727565 /* 'true' */ && version != 0x4F54544F /* 'OTTO' */)
        return refuse(reason, "not a TrueType font");
    const size_t tables = static_cast<size_t>(bytes[4]) << 8 | bytes[5];
    // Ten tables need 12 + 10 * 16 = 172 bytes, so every record read below lies inside the file.
    if (tables == 0 || kOffsetTableSize + tables * kRecordSize > bytes.size())
        return refuse(reason, "table directory cut short");
    bool headSeen = false;
    for (size_t t = 0; t < tables; ++t) {
        const uint8_t* record = bytes.data() + kOffsetTableSize + t * kRecordSize;
        const uint32_t expected = bigEndian32(record + 4);
        // Held in 64 bits so that the sum below cannot wrap: 0xFFFFFFF0 + 0x20 would come to 0x10
        // in 32 bits and pass.
        const uint64_t offset = bigEndian32(record + 8), length = bigEndian32(record + 12);
        if (offset + length > bytes.size())
            return refuse(reason, "table " + tagName(record) + " runs past the end");
        uint32_t sum = checksum(bytes.data() + offset, static_cast<size_t>(length));
        if (std::memcmp(record, "head", 4) == 0) {
            if (length < 12) return refuse(reason, "table 'head' cut short");
            sum -= bigEndian32(bytes.data() + offset + 8);  // the adjustment is not part of its own sum
            headSeen = true;
        }
        if (sum != expected) return refuse(reason, "table " + tagName(record) + " checksum does not match");
    }
    // The directory itself is covered only by the whole file's sum.
    if (headSeen && checksum(bytes.data(), bytes.size()) != kWholeFileSum)
        return refuse(reason, "file checksum does not match");
    return true;
}

}  // namespace eng
