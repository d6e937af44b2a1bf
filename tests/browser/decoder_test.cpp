// The browser build's decoder against the desktop's: the same pictures give the
// same pixels, and text takes the same box with nearly the same ink.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/sdl/sdl_media_decoder.h"
#include "platform/web/stb_media_decoder.h"

namespace {

// A file that cannot be opened gives an empty vector rather than an error, so callers have to test
// for empty bytes themselves.
std::vector<uint8_t> readAsset(const std::string& name) {
    std::ifstream in(std::string(GLIMMER_ASSETS) + "/" + name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(BrowserDecoder, PicturesDecodeToTheDesktopsPixels) {
    sdl::SdlMediaDecoder desktop;
    web::StbMediaDecoder browser;
    for (const char* name :
         {"loading_portrait.png", "1_brush.png", "Du_hair_3.png", "particle_star.png", "Loadindbar_1.png"}) {
        const std::vector<uint8_t> bytes = readAsset(name);
        // A picture that cannot be read is skipped here, while the damaged-picture test insists
        // that its file is there.
        if (bytes.empty()) continue;
        const auto a = desktop.decodeImage(bytes), b = browser.decodeImage(bytes);
        ASSERT_TRUE(a && b) << name;
        EXPECT_EQ(a->width, b->width) << name;
        EXPECT_EQ(a->height, b->height) << name;
        // Comparing inside EXPECT_TRUE makes a mismatch report the picture's name without listing
        // pixel values.
        EXPECT_TRUE(a->pixels == b->pixels) << name;
    }
}

TEST(BrowserDecoder, RefusesDamagedPictures) {
    web::StbMediaDecoder browser;
    std::vector<uint8_t> bytes = readAsset("1_brush.png");
    ASSERT_FALSE(bytes.empty());
    // XOR with a nonzero value is sure to change the middle byte while the length stays the same.
    bytes[bytes.size() / 2] ^= 0x5a;
    EXPECT_FALSE(browser.decodeImage(bytes));
    // Keeping the first third also cuts off the byte changed above, which sat at half the length.
    // This case is therefore about a truncated file alone.
    bytes.resize(bytes.size() / 3);
    EXPECT_FALSE(browser.decodeImage(bytes));
    EXPECT_FALSE(browser.decodeImage({}));
}

// Mean absolute difference of the alpha channels, 0..255.
double alphaDifference(const eng::Image& a, const eng::Image& b) {
    double sum = 0;
    // Alpha is the last of four bytes per pixel, so i runs 3, 7, 11 and so on. The same index
    // reads b, so both images must have equal sizes.
    for (size_t i = 3; i < a.pixels.size(); i += 4) sum += std::abs(a.pixels[i] - b.pixels[i]);
    // An empty image would divide zero by zero, which is why the caller tests for empty pixels
    // first.
    return sum / static_cast<double>(a.pixels.size() / 4);
}

TEST(BrowserDecoder, TextTakesTheDesktopsBox) {
    sdl::SdlMediaDecoder desktop;
    web::StbMediaDecoder browser;
    const std::vector<uint8_t> font = readAsset("fonts/arial.ttf");
    ASSERT_FALSE(font.empty());
    struct Case {
        std::string text;
        int size;
    };
    // The empty string must still give a result with matching width and height; the ink comparison
    // is skipped if it has no pixels.
    const std::vector<Case> cases = {{"0  %", 30},     {"57  %", 30},   {"100  %", 30},
                                     {"Next : 3", 24}, {"Glimmer", 48}, {"", 30}};
    for (const Case& c : cases) {
        const auto a =
            desktop.renderText(font, c.size, c.text, 0, 0, eng::TextAlign::Left, eng::TextVAlign::Top);
        const auto b =
            browser.renderText(font, c.size, c.text, 0, 0, eng::TextAlign::Left, eng::TextVAlign::Top);
        ASSERT_TRUE(a && b) << c.text;
        EXPECT_EQ(a->width, b->width) << "'" << c.text << "' at " << c.size;
        EXPECT_EQ(a->height, b->height) << "'" << c.text << "' at " << c.size;
        if (a->width == b->width && a->height == b->height && !a->pixels.empty()) {
            // A limit of 12 out of 255 allows a mean difference of just under 5 percent, since two
            // rasterizers need not smooth edges alike.
            EXPECT_LT(alphaDifference(*a, *b), 12.0) << c.text;
        }
    }
}

}  // namespace
