// Atlas pages: pictures up to kLargestOnPage on a side share kPageSide-square
// textures, each inside a one-texel frame repeating its edge texels (so that
// filtering at the edge samples the picture itself, as clamping would).
#pragma once

#include <GLES2/gl2.h>

#include <cstdint>
#include <vector>

namespace gl {

constexpr int kPageSide = 1024;
constexpr int kLargestOnPage = 256;

struct Cell {
    int x = 0, y = 0, w = 0, h = 0;
};

// One page's free space: rows of cells (shelves) and cells given back.
class PageSpace {
public:
    bool place(int w, int h, Cell* out);
    void giveBack(const Cell& c) { freed_.push_back(c); }
    void clear();

private:
    struct Shelf {
        int y, height, x;
    };
    std::vector<Shelf> shelves_;
    std::vector<Cell> freed_;
    int top_ = 0;
};

struct Page {
    GLuint name = 0;
    PageSpace space;
    int live = 0;  // pictures on it
};

// The picture inside its one-texel frame of repeated edge texels.
std::vector<uint8_t> framed(const uint8_t* pixels, int w, int h);

}  // namespace gl
