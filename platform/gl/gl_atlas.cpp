// The shelf packer of atlas pages and the framing of the pictures put on them.
#include "gl_atlas.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

namespace gl {

bool PageSpace::place(int w, int h, Cell* out) {
    for (size_t i = 0; i < freed_.size(); ++i) {
        if (freed_[i].w >= w && freed_[i].h >= h && freed_[i].h <= 2 * h) {
            *out = freed_[i];
            freed_.erase(freed_.begin() + static_cast<ptrdiff_t>(i));
            return true;
        }
    }
    for (Shelf& shelf : shelves_) {
        if (shelf.height >= h && shelf.height <= h + h / 2 + 2 && shelf.x + w <= kPageSide) {
            *out = {shelf.x, shelf.y, w, shelf.height};
            shelf.x += w;
            return true;
        }
    }
    if (top_ + h > kPageSide || w > kPageSide) return false;
    shelves_.push_back({top_, h, w});
    *out = {0, top_, w, h};
    top_ += h;
    return true;
}

void PageSpace::clear() {
    shelves_.clear();
    freed_.clear();
    top_ = 0;
}

std::vector<uint8_t> framed(const uint8_t* pixels, int w, int h) {
    const int fw = w + 2, fh = h + 2;
    std::vector<uint8_t> out(static_cast<size_t>(fw) * fh * 4);
    for (int y = 0; y < fh; ++y) {
        const int sy = std::clamp(y - 1, 0, h - 1);
        uint8_t* row = out.data() + static_cast<size_t>(y) * fw * 4;
        const uint8_t* src = pixels + static_cast<size_t>(sy) * w * 4;
        std::memcpy(row + 4, src, static_cast<size_t>(w) * 4);
        std::memcpy(row, src, 4);
        std::memcpy(row + static_cast<size_t>(fw - 1) * 4, src + static_cast<size_t>(w - 1) * 4, 4);
    }
    return out;
}

}  // namespace gl
