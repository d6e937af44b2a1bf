// Engine-internal: choosing between floats by bit masks, for the particle
// loops. A plain ?: on floats may be turned into a branch, and a branch keeps
// a loop from vectorising; masks are kept as written.
#pragma once

#include <cstdint>
#include <cstring>

namespace eng::detail {

inline uint32_t bitsOf(float v) {
    uint32_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    return bits;
}

inline float floatOf(uint32_t bits) {
    float v;
    std::memcpy(&v, &bits, sizeof v);
    return v;
}

// All ones where `pick` holds, else zero.
inline uint32_t maskOf(bool pick) { return 0u - static_cast<uint32_t>(pick); }

// `yes` where `pick` holds, else `no`, bit for bit.
inline float choose(bool pick, float yes, float no) {
    const uint32_t mask = maskOf(pick);
    return floatOf((bitsOf(yes) & mask) | (bitsOf(no) & ~mask));
}

}  // namespace eng::detail
