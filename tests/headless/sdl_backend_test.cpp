// The SDL backends: decoding, text boxes, the quad renderer and the mixer.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <numbers>

#include "platform/engine/engine_context.h"
#include "platform/sdl/sdl_audio_device.h"
#include "platform/sdl/sdl_media_decoder.h"
#include "platform/sdl/sdl_render_device.h"
#include "platform/sdl/sdl_surface.h"
#include "tests/support/draw_helpers.h"

namespace {

using testing_support::pixel;
using testing_support::quad;

// Exercises the SDL decoder, renderer and mixer without a window or audible sound. Pictures are
// encoded in memory and decoded again, quads are drawn to an offscreen target and read back as
// pixels, and generated WAV bytes go to SDL's dummy audio driver. Small helpers build the inputs
// for each part, and tests that need a font or built sounds are skipped when there is none. The
// last tests lend devices to an engine and destroy them in different orders, to check that it
// drops its pointers in time. A file that cannot be opened is read as no bytes.
std::vector<uint8_t> readBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Red and green above blue and half-transparent white, four bytes a pixel. The corners all differ,
// so flipped rows, swapped channels or a lost alpha show up in a comparison.
eng::Image checker() {
    eng::Image image{2, 2, {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 128}};
    return image;
}

std::vector<uint8_t> encodePng(const eng::Image& image) {
    sdl::SurfacePtr surface = sdl::surfaceFromImage(image);
    // A memory stream cannot grow, so the buffer must be large enough from the start. 64 KiB is
    // ample for the 2 by 2 picture used here, but a large one might not fit.
    std::vector<uint8_t> buffer(64 * 1024);
    SDL_RWops* rw = SDL_RWFromMem(buffer.data(), static_cast<int>(buffer.size()));
    // The final 0 leaves the stream open, because its position is still needed.
    IMG_SavePNG_RW(surface.get(), rw, 0);
    // After the writing, the position is the length of the PNG. Shrinking the vector does not move
    // its storage, so the stream still points at valid memory when it is closed.
    buffer.resize(static_cast<size_t>(SDL_RWtell(rw)));
    SDL_RWclose(rw);
    return buffer;
}

TEST(SdlDecoder, DecodesPngBytesToRgbaRowsTopFirst) {
    sdl::SdlMediaDecoder decoder;
    std::optional<eng::Image> image = decoder.decodeImage(encodePng(checker()));
    ASSERT_TRUE(image);
    EXPECT_EQ(image->width, 2);
    EXPECT_EQ(image->height, 2);
    EXPECT_EQ(image->pixels, checker().pixels);
}

TEST(SdlDecoder, CorruptOrEmptyBytesAreNotAPicture) {
    sdl::SdlMediaDecoder decoder;
    std::vector<uint8_t> png = encodePng(checker());
    // Half the file keeps the PNG signature, so the decoder recognises the format and must notice
    // that the data ends early.
    png.resize(png.size() / 2);
    EXPECT_FALSE(decoder.decodeImage(png));
    EXPECT_FALSE(decoder.decodeImage({}));
    EXPECT_FALSE(decoder.decodeImage({1, 2, 3, 4, 5, 6, 7, 8}));
}

// The game's font when the assets are built, else a system one.
std::vector<uint8_t> someFont() {
    // The first path that exists wins. An empty result means there is no font, and the text tests
    // then skip themselves.
    for (const std::string& path :
         {std::string(GLIMMER_ASSETS) + "/fonts/arial.ttf",
          std::string("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"),
          std::string("/usr/share/fonts/truetype/liberation/LiberationSans-Regular.ttf")}) {
        if (std::filesystem::exists(path)) return readBytes(path);
    }
    return {};
}

// The bounding box of the visible pixels. It starts inside out, with huge minimums and maximums of
// -1, so the first pixel sets all four sides; one maximum is then enough to tell whether anything
// was found.
struct Ink {
    int minX = 1 << 30, minY = 1 << 30, maxX = -1, maxY = -1;
    bool any() const { return maxX >= 0; }
};

Ink inkOf(const eng::Image& image) {
    Ink ink;
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            const uint8_t* p = &image.pixels[(static_cast<size_t>(y) * image.width + x) * 4];
            // Fully transparent pixels are not ink, and their colour is left unchecked.
            if (p[3] == 0) continue;
            // An EXPECT, because the fatal ASSERT macros cannot be used in a function that returns
            // a value.
            EXPECT_EQ(p[0], 255);  // white, shaped by alpha
            ink.minX = std::min(ink.minX, x);
            ink.maxX = std::max(ink.maxX, x);
            ink.minY = std::min(ink.minY, y);
            ink.maxY = std::max(ink.maxY, y);
        }
    }
    return ink;
}

class SdlText : public ::testing::Test {
protected:
    void SetUp() override {
        font_ = someFont();
        // A skip in SetUp keeps the test body from running, so the tests can count on having a
        // font.
        if (font_.empty()) GTEST_SKIP() << "no TrueType font available";
    }
    // The font size is fixed at 24. A width or height of 0 leaves that side free: with both 0 the
    // picture fits the text, and with only a width the text wraps and the height grows.
    std::optional<eng::Image> render(const std::string& text, float w, float h, eng::TextAlign a,
                                     eng::TextVAlign v) {
        return decoder_.renderText(font_, 24, text, w, h, a, v);
    }
    sdl::SdlMediaDecoder decoder_;
    std::vector<uint8_t> font_;
};

TEST_F(SdlText, WithoutABoxTheImageIsAsLargeAsTheText) {
    auto shortText = render("Hi", 0, 0, eng::TextAlign::Left, eng::TextVAlign::Top);
    auto longText = render("Hello there", 0, 0, eng::TextAlign::Left, eng::TextVAlign::Top);
    ASSERT_TRUE(shortText && longText);
    EXPECT_GT(longText->width, shortText->width);
    // Line height comes from the font and not from the letters used, so one line is equally high
    // whatever it says.
    EXPECT_EQ(longText->height, shortText->height);
    EXPECT_TRUE(inkOf(*shortText).any());
    auto twoLines = render("Hi\nHi", 0, 0, eng::TextAlign::Left, eng::TextVAlign::Top);
    ASSERT_TRUE(twoLines);
    // More than one and a half lines is enough to prove a second line, without fixing the spacing.
    // For a height of 28 the picture must be higher than 42.
    EXPECT_GT(twoLines->height, shortText->height * 3 / 2);
}

TEST_F(SdlText, ABoxFixesTheSizeAndTheAlignmentPlacesTheText) {
    struct Case {
        eng::TextAlign a;
        eng::TextVAlign v;
        // False flags are checked as strictly as true ones: text aligned left must also stay away
        // from the right edge.
        bool left, right, top, bottom;  // where the ink must be close to the box edge
    };
    for (const Case& c :
         {Case{eng::TextAlign::Left, eng::TextVAlign::Top, true, false, true, false},
          Case{eng::TextAlign::Right, eng::TextVAlign::Bottom, false, true, false, true},
          Case{eng::TextAlign::Center, eng::TextVAlign::Center, false, false, false, false}}) {
        auto image = render("Ok", 300, 200, c.a, c.v);
        ASSERT_TRUE(image);
        EXPECT_EQ(image->width, 300);
        EXPECT_EQ(image->height, 200);
        const Ink ink = inkOf(*image);
        ASSERT_TRUE(ink.any());
        EXPECT_EQ(ink.minX < 20, c.left);
        EXPECT_EQ(ink.maxX > 280, c.right);
        // The vertical margins are wider than the horizontal ones, since a line of text has blank
        // space above and below its letters.
        EXPECT_EQ(ink.minY < 40, c.top);
        EXPECT_EQ(ink.maxY > 160, c.bottom);
        if (c.a == eng::TextAlign::Center) {
            // Ink rarely fills the advance width of its letters evenly, so its middle may be up to
            // 8 pixels from the middle of the box.
            EXPECT_NEAR((ink.minX + ink.maxX) / 2.0, 150, 8);
        }
    }
}

TEST_F(SdlText, LongTextWrapsInsideTheBoxWidth) {
    auto image =
        render("one two three four five six seven eight", 120, 0, eng::TextAlign::Left, eng::TextVAlign::Top);
    auto line = render("one", 0, 0, eng::TextAlign::Left, eng::TextVAlign::Top);
    ASSERT_TRUE(image && line);
    EXPECT_EQ(image->width, 120);
    EXPECT_GE(image->height, line->height * 3);
}

// Empty text is still a success: with a box it gives a transparent picture of that size, without
// one a picture of no pixels. Only the unusable font gives no picture at all.
TEST_F(SdlText, EmptyTextIsAnEmptyImageAndBadFontBytesNone) {
    auto boxed = render("", 50, 20, eng::TextAlign::Left, eng::TextVAlign::Top);
    ASSERT_TRUE(boxed);
    EXPECT_EQ(boxed->width, 50);
    EXPECT_FALSE(inkOf(*boxed).any());
    auto bare = render("", 0, 0, eng::TextAlign::Left, eng::TextVAlign::Top);
    ASSERT_TRUE(bare);
    EXPECT_EQ(bare->width, 0);
    EXPECT_EQ(bare->pixels.size(), 0u);
    EXPECT_FALSE(decoder_.renderText({1, 2, 3}, 24, "x", 0, 0, eng::TextAlign::Left, eng::TextVAlign::Top));
}

// --- the renderer ----------------------------------------------------------------

class SdlRender : public ::testing::Test {
protected:
    // Each test gets its own device, so textures and batch counts do not carry over. A failed
    // ASSERT here also keeps the test body from running with a null device.
    void SetUp() override {
        std::string error;
        device_ = sdl::SdlRenderDevice::offscreen(64, 64, &error);
        ASSERT_TRUE(device_) << error;
    }
    // Draws one whole frame and reads it back. If reading fails, the test is marked as failed and
    // an empty image is returned, because this function cannot stop its caller.
    eng::Image draw(const std::vector<eng::Quad>& quads) {
        device_->drawFrame(quads);
        std::optional<eng::Image> image = device_->readPixels();
        EXPECT_TRUE(image);
        return image.value_or(eng::Image{});
    }
    std::unique_ptr<sdl::SdlRenderDevice> device_;
};

TEST_F(SdlRender, ClearsToBlackAndDrawsSolidQuadsWithoutATexture) {
    eng::Image image = draw({quad(0, 0, 32, 64, {255, 0, 0, 255})});
    EXPECT_EQ(image.width, 64);
    EXPECT_EQ(device_->targetSize(), eng::Size(64, 64));
    EXPECT_EQ(pixel(image, 10, 10), (std::array<uint8_t, 4>{255, 0, 0, 255}));
    EXPECT_EQ(pixel(image, 50, 10), (std::array<uint8_t, 4>{0, 0, 0, 255}));
    // The next frame starts from black again.
    image = draw({});
    EXPECT_EQ(pixel(image, 10, 10), (std::array<uint8_t, 4>{0, 0, 0, 255}));
}

TEST_F(SdlRender, TexturedQuadsShowThePictureTintedByTheVertexColour) {
    eng::TextureHandle t = device_->createTexture(checker());
    ASSERT_NE(t, 0u);
    // Stretched over the target, each of the four texels covers 32 by 32 pixels. The samples lie 2
    // pixels from the corners, far from the seams where filtering could mix colours.
    eng::Image image = draw({quad(0, 0, 64, 64, {255, 255, 255, 255}, t)});
    EXPECT_EQ(pixel(image, 2, 2), (std::array<uint8_t, 4>{255, 0, 0, 255}));
    EXPECT_EQ(pixel(image, 61, 2), (std::array<uint8_t, 4>{0, 255, 0, 255}));
    EXPECT_EQ(pixel(image, 2, 61), (std::array<uint8_t, 4>{0, 0, 255, 255}));
    image = draw({quad(0, 0, 64, 64, {255, 255, 255, 128}, t)});
    // Red at alpha 128 over black gives 255 * 128 / 255 = 128; the 2 allows for rounding in the
    // blend.
    EXPECT_NEAR(pixel(image, 2, 2)[0], 128, 2);
    device_->destroyTexture(t);
    // The handle is stale on purpose. The quad must be left out, not drawn as a plain white one.
    image = draw({quad(0, 0, 64, 64, {255, 255, 255, 255}, t)});
    EXPECT_EQ(pixel(image, 2, 2), (std::array<uint8_t, 4>{0, 0, 0, 255}))
        << "a destroyed texture draws nothing";
}

TEST_F(SdlRender, BlendModes) {
    // The colour called clear is full red with alpha 0, which separates two modes: Alpha leaves
    // the black background, Opaque ignores the alpha and writes 255.
    const eng::Color4B dim{100, 0, 0, 255}, clear{255, 0, 0, 0};
    // Each mode has its own strip, 16 pixels wide, sampled in the middle. The two additive quads
    // overlap exactly, so their reds add up to 100 + 100 = 200.
    eng::Image image = draw({quad(0, 0, 16, 64, dim, 0, eng::BlendMode::Additive),
                             quad(0, 0, 16, 64, dim, 0, eng::BlendMode::Additive),
                             quad(16, 0, 32, 64, clear, 0, eng::BlendMode::Alpha),
                             quad(32, 0, 48, 64, clear, 0, eng::BlendMode::Opaque),
                             quad(48, 0, 64, 64, {0, 200, 0, 255}, 0, eng::BlendMode::Premultiplied)});
    EXPECT_EQ(pixel(image, 8, 8)[0], 200);
    EXPECT_EQ(pixel(image, 24, 8)[0], 0);
    EXPECT_EQ(pixel(image, 40, 8)[0], 255);
    EXPECT_EQ(pixel(image, 56, 8)[1], 200);
}

TEST_F(SdlRender, BatchesRunsOfQuadsSharingTextureAndBlend) {
    // Both textures hold the same picture but have different handles, and it is the handle that
    // decides whether quads can share a batch.
    eng::TextureHandle a = device_->createTexture(checker()), b = device_->createTexture(checker());
    const eng::Color4B w{255, 255, 255, 255};
    draw({quad(0, 0, 8, 8, w, a), quad(8, 0, 16, 8, w, a), quad(16, 0, 24, 8, w, a)});
    EXPECT_EQ(device_->lastBatchCount(), 1);
    // The first and last quad share a texture but are not neighbours. They stay apart, giving
    // three batches, so the drawing order is kept.
    draw({quad(0, 0, 8, 8, w, a), quad(8, 0, 16, 8, w, b), quad(16, 0, 24, 8, w, a)});
    EXPECT_EQ(device_->lastBatchCount(), 3);
    // A change of blend mode alone starts a new batch, and so does going from a texture to none.
    draw({quad(0, 0, 8, 8, w, a), quad(8, 0, 16, 8, w, a, eng::BlendMode::Additive), quad(0, 8, 8, 16, w)});
    EXPECT_EQ(device_->lastBatchCount(), 3);
}

// A picture whose red and green channels give each texel's column and row.
eng::Image positionPicture(int size) {
    eng::Image image{size, size, std::vector<uint8_t>(static_cast<size_t>(size) * size * 4)};
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            uint8_t* p = &image.pixels[(static_cast<size_t>(y) * size + x) * 4];
            // The last column gets exactly 255: for 720 columns, column 719 gives 255 and column
            // 360 gives 127. The size must be at least 2, or this divides by zero.
            p[0] = static_cast<uint8_t>(x * 255 / (size - 1));
            p[1] = static_cast<uint8_t>(y * 255 / (size - 1));
            // The constant blue marks a pixel as coming from the picture; a hole would show the
            // black background with blue 0.
            p[2] = 128, p[3] = 255;
        }
    }
    return image;
}

// A square of the given side centred at (cx, cy), turned by `degrees`, the picture
// mirrored left to right if asked.
eng::Quad turnedSquare(float cx, float cy, float side, float degrees, bool mirrored, eng::TextureHandle t) {
    const float a = degrees * std::numbers::pi_v<float> / 180, c = std::cos(a), s = std::sin(a);
    // Takes a corner in picture coordinates from 0 to 1, measures it from the centre, scales it
    // and turns it. With y pointing down, positive degrees turn clockwise on the screen. Mirroring
    // changes only the texture coordinate, so the outline stays the same.
    auto corner = [&](float u, float v) {
        const float lx = (u - 0.5f) * side, ly = (v - 0.5f) * side;
        return eng::Vertex{
            cx + lx * c - ly * s, cy + lx * s + ly * c, mirrored ? 1 - u : u, v, 255, 255, 255, 255};
    };
    eng::Quad q;
    q.texture = t;
    // Before turning, the order is top left, bottom left, top right, bottom right. It is not an
    // order around the outline.
    q.v[0] = corner(0, 0), q.v[1] = corner(0, 1), q.v[2] = corner(1, 0), q.v[3] = corner(1, 1);
    return q;
}

// The target is a square of the given side; centre and side of the picture are in target pixels,
// and the square may reach beyond the target.
struct TurnedPicture {
    int target;
    float cx, cy, side, degrees;
    bool mirrored = false;
};

// Builds a device for each case instead of using the SdlRender fixture, since the target size
// varies.
class SdlRenderLarge : public ::testing::TestWithParam<TurnedPicture> {};

// SDL's software triangle filler overflows on triangles this large over a picture
// this large; every pixel must still come from about the right texel, with no hole.
TEST_P(SdlRenderLarge, TurnedPictureShowsItsOwnTexelsWithoutGaps) {
    const TurnedPicture& c = GetParam();
    constexpr int kPicture = 720;
    std::string error;
    auto device = sdl::SdlRenderDevice::offscreen(c.target, c.target, &error);
    ASSERT_TRUE(device) << error;
    const eng::TextureHandle t = device->createTexture(positionPicture(kPicture));
    device->drawFrame({turnedSquare(c.cx, c.cy, c.side, c.degrees, c.mirrored, t)});
    std::optional<eng::Image> image = device->readPixels();
    ASSERT_TRUE(image);
    const float a = c.degrees * std::numbers::pi_v<float> / 180, cosA = std::cos(a), sinA = std::sin(a);
    int checked = 0, wrong = 0;
    // Every third pixel each way keeps the largest target at 500 by 500 samples.
    for (int y = 0; y < c.target; y += 3) {
        for (int x = 0; x < c.target; x += 3) {
            const float dx = x + 0.5f - c.cx, dy = y + 0.5f - c.cy;
            // Undoes what turnedSquare did: turns the offset back, divides by the side and
            // measures from the corner again. In the quarter-turn case, pixel (747, 999) has the
            // offset (-2.5, 249.5), which gives u = 249.5 / 1012 + 0.5 = 0.747 and v = 2.5 / 1012
            // + 0.5 = 0.502, so red should be about 190 and green about 128.
            float u = (dx * cosA + dy * sinA) / c.side + 0.5f, v = (-dx * sinA + dy * cosA) / c.side + 0.5f;
            if (c.mirrored) u = 1 - u;
            // Leaves out pixels beside the square, and a rim of 2 percent where the edge may be
            // blended or rounded differently.
            if (u < 0.02f || u > 0.98f || v < 0.02f || v > 0.98f) continue;
            const std::array<uint8_t, 4> p = pixel(*image, x, y);
            ++checked;
            // Four levels out of 255 allow an error of about 11 of the 720 texels.
            if (std::abs(p[0] - u * 255) > 4 || std::abs(p[1] - v * 255) > 4 || p[2] != 128) {
                // Only the first five wrong pixels are described; the rest are just counted, so a
                // broken filler does not flood the log.
                if (++wrong <= 5)
                    ADD_FAILURE() << "pixel " << x << "," << y << " shows " << int{p[0]} << "," << int{p[1]}
                                  << "," << int{p[2]} << " for u,v " << u << "," << v;
            }
        }
    }
    // Guards against a pass with hardly anything tested, should a case put the square almost
    // wholly off the target.
    EXPECT_GT(checked, 1000);
    EXPECT_EQ(wrong, 0);
}

// The title's ring scaled up; a quarter turn; nearly upright; mirrored (which SDL
// does not take for a rectangle); mostly off the target.
INSTANTIATE_TEST_SUITE_P(Cases, SdlRenderLarge,
                         ::testing::Values(TurnedPicture{1500, 750, 750, 1012, 30},
                                           TurnedPicture{1500, 750, 750, 1012, 90},
                                           TurnedPicture{1500, 750, 750, 1450, 3},
                                           TurnedPicture{1500, 750, 750, 1450, 0, true},
                                           TurnedPicture{800, 300, 500, 6000, 47}));

TEST_F(SdlRender, EmptyPicturesGetNoTexture) {
    // Handle 0 means no texture, so a picture without pixels must neither get a real handle nor
    // add to the count.
    EXPECT_EQ(device_->createTexture(eng::Image{0, 10, {}}), 0u);
    EXPECT_EQ(device_->textureCount(), 0u);
}

// --- the mixer -------------------------------------------------------------------

// A mono 16-bit WAV file of silence.
std::vector<uint8_t> wav(double seconds, int rate) {
    // One channel of 16-bit samples takes two bytes each: 1.5 seconds at 22050 are 33075 samples,
    // or 66150 bytes.
    const uint32_t samples = static_cast<uint32_t>(seconds * rate), dataBytes = samples * 2;
    std::vector<uint8_t> out;
    // WAV numbers are little-endian; shifting the bytes out one by one gives that order on any
    // machine.
    auto put32 = [&](uint32_t v) {
        for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
    };
    auto put16 = [&](uint16_t v) { out.push_back(v & 0xff), out.push_back(static_cast<uint8_t>(v >> 8)); };
    auto tag = [&](const char* t) {
        for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(t[i]));
    };
    // The RIFF size leaves out its own tag and size field: the 44 bytes of header less 8 are 36,
    // plus the samples.
    tag("RIFF"), put32(36 + dataBytes), tag("WAVE");
    // The format block is 16 bytes long: type 1 for plain PCM, one channel, samples per second,
    // bytes per second, bytes per sample frame and bits per sample.
    tag("fmt "), put32(16), put16(1), put16(1), put32(rate), put32(rate * 2), put16(2), put16(16);
    tag("data"), put32(dataBytes);
    out.resize(out.size() + dataBytes, 0);
    return out;
}

TEST(SdlAudio, DummyDriverDecodesEffectsAndKnowsTheirLength) {
    sdl::SdlAudioDevice audio("dummy");
    ASSERT_TRUE(audio.available());
    // The dummy driver opens like a real one, so the device is available, yet nothing can be
    // heard.
    EXPECT_FALSE(audio.audible());
    double seconds = 0;
    ASSERT_TRUE(audio.loadEffect("a.wav", wav(1.5, 22050), &seconds));
    EXPECT_NEAR(seconds, 1.5, 0.01);
    EXPECT_FALSE(audio.loadEffect("bad.mp3", {1, 2, 3, 4}, &seconds));
    EXPECT_FALSE(audio.loadEffect("empty.mp3", {}, &seconds));
    audio.playEffect(1, "a.wav", true, 1.0f);
    audio.playEffect(2, "unknown.wav", false, 1.0f);  // never loaded: nothing plays
    audio.pauseEffects();
    audio.resumeEffects();
    audio.stopEffect(1);
    // No sound was ever started under this id, and stopping it must do no harm. Like the other
    // calls here without a check, it passes by not crashing.
    audio.stopEffect(99);
    EXPECT_TRUE(audio.playMusic("m.wav", wav(0.5, 44100), true));
    EXPECT_FALSE(audio.playMusic("bad.mp3", {9, 9, 9}, true));
}

TEST(SdlAudio, BuiltMp3SoundsDecode) {
    const std::string path = std::string(GLIMMER_ASSETS) + "/BG.mp3";
    if (!std::filesystem::exists(path)) GTEST_SKIP() << "assets not built";
    sdl::SdlAudioDevice audio("dummy");
    double seconds = 0;
    EXPECT_TRUE(audio.loadEffect("BG.mp3", readBytes(path), &seconds));
    EXPECT_GT(seconds, 0.1);
    EXPECT_TRUE(audio.playMusic("BG.mp3", readBytes(path), true));
}

// The range 0 to 1 maps to 0 to 128, SDL_mixer's full volume, so 0.5 gives 64. Values outside are
// clamped: 3 gives 128 and -1 gives 0.
TEST(SdlAudio, VolumesMapToTheMixerRange) {
    EXPECT_EQ(sdl::mixerVolume(0), 0);
    EXPECT_EQ(sdl::mixerVolume(0.5f), 64);
    EXPECT_EQ(sdl::mixerVolume(1), 128);
    EXPECT_EQ(sdl::mixerVolume(3), 128);
    EXPECT_EQ(sdl::mixerVolume(-1), 0);
}

// A decoder or sound device that goes while an engine holds it is let go of
// first: the engine neither keeps pointing at it nor stops working.
TEST(LentDevices, AnEngineLetsGoOfABackendThatGoesBeforeIt) {
    eng::Engine engine;
#ifdef GLIMMER_ASSETS
    engine.assets.setRoot(GLIMMER_ASSETS);
#endif
    auto decoder = std::make_unique<sdl::SdlMediaDecoder>();
    auto audio = std::make_unique<sdl::SdlAudioDevice>("dummy");
    engine.textures.setDecoder(decoder.get());
    engine.audio.setDevice(audio.get());
    // Both devices go while the engine still has them set, so the pointers checked below can be
    // null only if the engine was told.
    decoder.reset();
    audio.reset();
    EXPECT_EQ(engine.textures.decoder(), nullptr);
    EXPECT_EQ(engine.audio.device(), nullptr);
    // Without a device the engine still hands out a sound id other than 0, so callers need not
    // care whether there is sound.
    EXPECT_NE(engine.audio.playEffect("Click.mp3"), 0u);
    // One frame of a sixtieth of a second would bring out any use of the destroyed devices.
    engine.director.mainLoop(1.0 / 60);
}

// Lent again and handed back, a device is the engine's no more: its going
// later touches nothing of the engine's.
TEST(LentDevices, ADeviceHandedBackGoesQuietly) {
    // Declared outside the block, so that the second decoder is still alive when the engine is
    // destroyed.
    auto decoder = std::make_unique<sdl::SdlMediaDecoder>();
    auto other = std::make_unique<sdl::SdlMediaDecoder>();
    {
        eng::Engine engine;
        engine.textures.setDecoder(decoder.get());
        engine.textures.setDecoder(other.get());
        // The first decoder was already replaced, so its end must not clear the engine's pointer,
        // which now belongs to the other one.
        decoder.reset();
        EXPECT_EQ(engine.textures.decoder(), other.get());
    }
    other.reset();  // outlives the engine: nothing of it is left to tell
}

}  // namespace
