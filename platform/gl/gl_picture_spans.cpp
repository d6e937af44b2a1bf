// Reading a picture's alpha: opaque or not, premultiplied colour, visible spans.
#include "gl_picture_spans.h"

#include <algorithm>

namespace gl {
namespace {

enum class TileKind : uint8_t { Empty, Opaque, Mixed };

TileKind tileKind(const eng::Image& image, int tile, int tx, int ty) {
    // One texel of margin: linear filtering at the tile's edge reads that far.
    const int x0 = std::max(0, tx * tile - 1), x1 = std::min(image.width, (tx + 1) * tile + 1);
    const int y0 = std::max(0, ty * tile - 1), y1 = std::min(image.height, (ty + 1) * tile + 1);
    bool anyVisible = false, anyClear = false;
    for (int y = y0; y < y1; ++y) {
        const uint8_t* row = image.pixels.data() + (static_cast<size_t>(y) * image.width) * 4;
        for (int x = x0; x < x1; ++x) {
            const uint8_t a = row[x * 4 + 3];
            anyVisible |= a != 0;
            anyClear |= a != 255;
        }
        if (anyVisible && anyClear) return TileKind::Mixed;
    }
    return anyVisible ? TileKind::Opaque : TileKind::Empty;
}

}  // namespace

bool allOpaque(const eng::Image& image) {
    const size_t n = static_cast<size_t>(image.width) * image.height * 4;
    for (size_t i = 3; i < n; i += 4) {
        if (image.pixels[i] != 255) return false;
    }
    return n != 0;
}

std::vector<uint8_t> premultiplied(const eng::Image& image) {
    const size_t n = static_cast<size_t>(image.width) * image.height * 4;
    std::vector<uint8_t> out(image.pixels.begin(), image.pixels.begin() + static_cast<ptrdiff_t>(n));
    for (size_t i = 0; i < n; i += 4) {
        const unsigned a = out[i + 3];
        if (a == 255) continue;
        for (size_t c = 0; c < 3; ++c) out[i + c] = static_cast<uint8_t>((out[i + c] * a + 127) / 255);
    }
    return out;
}

std::vector<Span> visibleSpans(const eng::Image& image, int tile) {
    std::vector<Span> spans;
    const int cols = (image.width + tile - 1) / tile, rows = (image.height + tile - 1) / tile;
    bool saves = false;
    for (int ty = 0; ty < rows; ++ty) {
        TileKind open = TileKind::Empty;
        int start = 0;
        for (int tx = 0; tx <= cols; ++tx) {
            const TileKind kind = tx < cols ? tileKind(image, tile, tx, ty) : TileKind::Empty;
            saves |= kind != TileKind::Mixed;
            if (kind == open) continue;
            if (open != TileKind::Empty) {
                spans.push_back({start * tile, ty * tile, std::min(image.width, tx * tile),
                                 std::min(image.height, (ty + 1) * tile), open == TileKind::Opaque});
            }
            open = kind;
            start = tx;
        }
    }
    if (!saves) spans.clear();
    return spans;
}

std::vector<Span> visibleSpans(const eng::Image& image) {
    if (image.width * image.height < kSmallestTiled) return {};
    std::vector<Span> spans;
    for (int tile : kTiles) {
        spans = visibleSpans(image, tile);
        if (spans.size() <= kMostSpans) return spans;
    }
    return {};  // too ragged to be worth its pieces at any tile size
}

}  // namespace gl
