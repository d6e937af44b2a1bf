// What the device reads from a picture's alpha before it uploads it, and how
// it packs small pictures on a page: plain CPU work, no context needed.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "platform/gl/gl_atlas.h"
#include "platform/gl/gl_picture_spans.h"

namespace {

// A w x h white picture whose alpha at each texel comes from `alpha`.
eng::Image picture(int w, int h, const std::function<uint8_t(int, int)>& alpha) {
    eng::Image image{w, h, std::vector<uint8_t>(static_cast<size_t>(w) * h * 4, 255)};
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) image.pixels[(static_cast<size_t>(y) * w + x) * 4 + 3] = alpha(x, y);
    }
    return image;
}

TEST(PictureSpans, ClearTilesGoAndOpaqueTilesJoinIntoSpansOfTheirOwn) {
    // Left half clear, right half opaque: the tiles at the seam see both
    // (filtering reads one texel past a tile's edge) and make one mixed span.
    const eng::Image image = picture(256, 256, [](int x, int) { return x < 128 ? 0 : 255; });
    const std::vector<gl::Span> spans = gl::visibleSpans(image);
    ASSERT_EQ(spans.size(), 32u);  // 16 rows of 16-texel tiles, two spans each
    for (size_t row = 0; row < 16; ++row) {
        const gl::Span& seam = spans[row * 2];
        const gl::Span& solid = spans[row * 2 + 1];
        const int y0 = static_cast<int>(row) * 16;
        EXPECT_EQ(std::vector<int>({seam.x0, seam.y0, seam.x1, seam.y1}),
                  std::vector<int>({112, y0, 144, y0 + 16}));
        EXPECT_FALSE(seam.opaque);
        EXPECT_EQ(std::vector<int>({solid.x0, solid.y0, solid.x1, solid.y1}),
                  std::vector<int>({144, y0, 256, y0 + 16}));
        EXPECT_TRUE(solid.opaque);
    }
}

TEST(PictureSpans, PicturesThatTilingWouldNotSaveAreDrawnWhole) {
    struct Case {
        const char* what;
        eng::Image image;
    };
    const Case cases[] = {
        {"too small", picture(100, 100, [](int x, int) { return x < 50 ? 0 : 255; })},
        // A row of tiles costs a span at least: too many rows at every tile size.
        {"too many rows", picture(64, 6400, [](int x, int) { return x < 32 ? 0 : 255; })},
    };
    for (const Case& c : cases) EXPECT_TRUE(gl::visibleSpans(c.image).empty()) << c.what;
}

TEST(PictureSpans, OpacityAndPremultipliedColour) {
    eng::Image image{2, 1, {200, 100, 50, 128, 10, 20, 30, 255}};
    EXPECT_FALSE(gl::allOpaque(image));
    EXPECT_EQ(gl::premultiplied(image), (std::vector<uint8_t>{100, 50, 25, 128, 10, 20, 30, 255}));
    image.pixels[3] = 255;
    EXPECT_TRUE(gl::allOpaque(image));
    EXPECT_FALSE(gl::allOpaque(eng::Image{}));
}

TEST(AtlasPage, CellsGivenBackAreReusedAndAClearedPageStartsAfresh) {
    gl::PageSpace space;
    gl::Cell a, b, c;
    ASSERT_TRUE(space.place(100, 50, &a));
    ASSERT_TRUE(space.place(100, 50, &b));
    EXPECT_EQ(b.y, a.y);  // the same shelf
    EXPECT_EQ(b.x, a.x + 100);
    space.giveBack(a);
    ASSERT_TRUE(space.place(90, 40, &c));
    EXPECT_EQ(c.x, a.x);
    EXPECT_EQ(c.y, a.y);
    // A page is full once its shelves reach the bottom.
    gl::Cell tall;
    EXPECT_FALSE(space.place(10, gl::kPageSide, &tall));
    space.clear();
    EXPECT_TRUE(space.place(10, gl::kPageSide, &tall));
    EXPECT_EQ(tall.y, 0);
}

TEST(AtlasPage, FrameRepeatsTheEdgeTexels) {
    const std::vector<uint8_t> pixels = {1, 1, 1, 1, 2, 2, 2, 2, 3, 3, 3, 3, 4, 4, 4, 4};  // 2 x 2
    const std::vector<uint8_t> out = gl::framed(pixels.data(), 2, 2);
    ASSERT_EQ(out.size(), 4u * 4 * 4);
    const auto at = [&](int x, int y) { return out[(static_cast<size_t>(y) * 4 + x) * 4]; };
    const int expected[4][4] = {{1, 1, 2, 2}, {1, 1, 2, 2}, {3, 3, 4, 4}, {3, 3, 4, 4}};
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 4; ++x) EXPECT_EQ(at(x, y), expected[y][x]) << x << "," << y;
    }
}

}  // namespace
