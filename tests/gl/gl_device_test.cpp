// The GLES2 renderer on an offscreen EGL context: frames read back against the
// software renderer's, run batching, and textures across a lost context.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/gl/gl_render_device.h"
#include "platform/sdl/sdl_render_device.h"
#include "tests/gl/egl_pbuffer.h"
#include "tests/support/draw_helpers.h"

namespace {

using testing_support::pixel;
using testing_support::quad;

using eng::BlendMode;
using eng::Color4B;

// A w x h picture: each texel's red and green from its column and row (0 to
// `range`), alpha from `alpha`.
eng::Image gradient(int w, int h, uint8_t alpha, uint8_t blue = 128, int range = 255) {
    eng::Image image{w, h, std::vector<uint8_t>(static_cast<size_t>(w) * h * 4)};
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            uint8_t* p = &image.pixels[(static_cast<size_t>(y) * w + x) * 4];
            p[0] = static_cast<uint8_t>(x * range / std::max(1, w - 1));
            p[1] = static_cast<uint8_t>(y * range / std::max(1, h - 1));
            p[2] = blue, p[3] = alpha;
        }
    }
    return image;
}

// The largest difference of any colour channel between two frames of one size.
int largestDifference(const eng::Image& a, const eng::Image& b) {
    if (a.width != b.width || a.height != b.height) return 256;
    int worst = 0;
    for (size_t i = 0; i < a.pixels.size(); ++i) {
        if (i % 4 == 3) continue;
        worst = std::max(worst, std::abs(a.pixels[i] - b.pixels[i]));
    }
    return worst;
}

constexpr int kSide = 64;

class GlDevice : public ::testing::Test {
protected:
    void SetUp() override { open({}); }

    // presents: the owner shows each frame (a window swapping buffers), so a
    // read-back has to draw the frame again; without, the frame stays put.
    void open(gl::GlOptions options, bool presents = false) {
        device_.reset();
        std::string error;
        if (!context_) context_ = gltest::EglPbuffer::open(kSide, kSide, &error);
        if (!context_) GTEST_SKIP() << "no GLES2 pbuffer here: " << error;
        gl::GlCallbacks callbacks;
        callbacks.drawableSize = [this] { return context_->size(); };
        if (presents) callbacks.present = [] {};
        device_ = gl::GlRenderDevice::create(callbacks, options, &error);
        ASSERT_TRUE(device_) << error;
    }

    eng::Image draw(const std::vector<eng::Quad>& quads) {
        device_->drawFrame(quads);
        std::optional<eng::Image> image = device_->readPixels();
        EXPECT_TRUE(image);
        return image.value_or(eng::Image{});
    }

    std::unique_ptr<gltest::EglPbuffer> context_;
    std::unique_ptr<gl::GlRenderDevice> device_;
};

// One frame drawn by both renderers, with pictures made for each.
struct Frame {
    const char* name;
    std::vector<eng::Image> pictures;
    // Quads with texture handles 1..n standing for the pictures in order.
    std::vector<eng::Quad> quads;
};

std::vector<eng::Quad> withHandles(std::vector<eng::Quad> quads, const std::vector<eng::TextureHandle>& h) {
    for (eng::Quad& q : quads) {
        if (q.texture) q.texture = h[q.texture - 1];
    }
    return quads;
}

// The software renderer may sample a texel next to GL's (it truncates texture
// coordinates, and nudges quads of some blend modes off the pixel grid): the
// shared frames' pictures change by a few levels per texel, so a misplaced or
// flipped picture still shows, and a neighbouring texel does not.
constexpr int kRange = 48;
constexpr int kTolerance = 5;

std::vector<Frame> sharedFrames() {
    const Color4B white{255, 255, 255, 255}, half{255, 255, 255, 128}, tint{200, 100, 50, 255};
    return {
        {"solid quads", {}, {quad(0, 0, 32, 64, {255, 0, 0, 255}), quad(16, 16, 48, 48, {0, 0, 255, 100})}},
        {"a picture 1:1, upright",
         {gradient(40, 30, 255, 128, kRange)},
         {quad(5, 7, 45, 37, white, 1), quad(20, 30, 60, 60, tint, 1)}},
        {"translucent pictures over each other",
         {gradient(32, 32, 160, 128, kRange), gradient(16, 16, 255, 0, kRange)},
         {quad(0, 0, 32, 32, white, 1), quad(8, 8, 40, 40, half, 1), quad(24, 24, 40, 40, half, 2),
          quad(40, 40, 56, 56, white, 2)}},
        {"additive and opaque",
         {gradient(16, 16, 90, 128, kRange)},
         {quad(0, 0, 64, 64, {40, 40, 40, 255}), quad(0, 0, 16, 16, white, 1, BlendMode::Additive),
          quad(8, 8, 24, 24, white, 1, BlendMode::Additive),
          quad(30, 30, 46, 46, white, 1, BlendMode::Opaque),
          quad(48, 0, 64, 64, {10, 200, 0, 0}, 0, BlendMode::Additive)}},
    };
}

TEST_F(GlDevice, FramesMatchTheSoftwareRenderer) {
    std::string error;
    auto software = sdl::SdlRenderDevice::offscreen(kSide, kSide, &error);
    ASSERT_TRUE(software) << error;
    for (const Frame& frame : sharedFrames()) {
        std::vector<eng::TextureHandle> soft, ours;
        for (const eng::Image& p : frame.pictures) {
            soft.push_back(software->createTexture(p));
            ours.push_back(device_->createTexture(p));
        }
        software->drawFrame(withHandles(frame.quads, soft));
        const eng::Image expected = software->readPixels().value();
        const eng::Image got = draw(withHandles(frame.quads, ours));
        EXPECT_LE(largestDifference(expected, got), kTolerance) << frame.name;
        for (eng::TextureHandle t : soft) software->destroyTexture(t);
        for (eng::TextureHandle t : ours) device_->destroyTexture(t);
    }
}

TEST_F(GlDevice, ScaledPicturesHaveNoDarkEdges) {
    // White inside a transparent black border, drawn eight times its size with
    // linear filtering over white: the border fades out, never darkens.
    eng::Image framed{6, 6, std::vector<uint8_t>(6 * 6 * 4, 0)};
    for (int y = 1; y < 5; ++y) {
        for (int x = 1; x < 5; ++x) std::fill_n(&framed.pixels[(y * 6 + x) * 4], 4, uint8_t{255});
    }
    const eng::TextureHandle t = device_->createTexture(framed);
    const eng::Image image =
        draw({quad(0, 0, 64, 64, {255, 255, 255, 255}), quad(8, 8, 56, 56, {255, 255, 255, 255}, t)});
    for (int x = 0; x < kSide; ++x) {
        ASSERT_EQ(pixel(image, x, 32)[0], 255) << "column " << x;
        ASSERT_EQ(pixel(image, 32, x)[2], 255) << "row " << x;
    }
}

// Unblended runs drawn first and nearest first must hide exactly what a
// painter drawing in order would paint over, with and without a depth buffer.
class GlLayers : public ::testing::TestWithParam<int> {};

TEST_P(GlLayers, UnblendedRunsHideWhatLiesUnderThemOnly) {
    std::string error;
    auto context = gltest::EglPbuffer::open(kSide, kSide, &error, GetParam());
    if (!context) GTEST_SKIP() << "no GLES2 pbuffer here: " << error;
    gl::GlCallbacks callbacks;
    callbacks.drawableSize = [&] { return context->size(); };
    auto device = gl::GlRenderDevice::create(callbacks, {}, &error);
    ASSERT_TRUE(device) << error;
    auto software = sdl::SdlRenderDevice::offscreen(kSide, kSide, &error);
    ASSERT_TRUE(software) << error;
    const Color4B w{255, 255, 255, 255};
    // Under, over and between two large opaque pictures, in three blends.
    const std::vector<eng::Quad> frame = {
        quad(0, 0, 64, 64, {200, 30, 30, 255}),
        quad(10, 10, 40, 40, {0, 255, 0, 120}, 0, BlendMode::Additive),
        quad(-100, -100, 36, 36, w, 1),
        quad(20, 20, 60, 60, {0, 0, 255, 140}),
        quad(30, 30, 200, 200, w, 1),
        quad(25, 5, 62, 34, {255, 255, 0, 90}),
        quad(44, 0, 64, 20, {10, 20, 30, 255}, 0, BlendMode::Opaque),
    };
    software->drawFrame(withHandles(frame, {software->createTexture(gradient(200, 200, 255, 128, kRange))}));
    device->drawFrame(withHandles(frame, {device->createTexture(gradient(200, 200, 255, 128, kRange))}));
    EXPECT_EQ(device->lastFrameStats().unblendedFirst, GetParam() > 0);
    EXPECT_LE(largestDifference(software->readPixels().value(), device->readPixels().value()), kTolerance);
}

// The clipped quads stay inside the clip rectangle (rows counted from the top),
// those after them draw anywhere; both renderers, in order or layered.
TEST_P(GlLayers, TheClipKeepsTheFirstQuadsInsideItsRectangle) {
    std::string error;
    auto context = gltest::EglPbuffer::open(kSide, kSide, &error, GetParam());
    if (!context) GTEST_SKIP() << "no GLES2 pbuffer here: " << error;
    gl::GlCallbacks callbacks;
    callbacks.drawableSize = [&] { return context->size(); };
    auto device = gl::GlRenderDevice::create(callbacks, {}, &error);
    ASSERT_TRUE(device) << error;
    auto software = sdl::SdlRenderDevice::offscreen(kSide, kSide, &error);
    ASSERT_TRUE(software) << error;
    const Color4B w{255, 255, 255, 255};
    const std::vector<eng::Quad> frame = {
        quad(-50, -50, 114, 114, w, 1),                               // an opaque picture over everything
        quad(0, 30, 64, 50, {255, 0, 0, 160}),                        // across the clip's sides
        quad(0, 0, 12, 64, {0, 255, 0, 255}),                         // the left bar, unclipped
        quad(52, 0, 64, 64, {0, 0, 255, 255}, 0, BlendMode::Opaque),  // the right bar
    };
    const eng::FrameClip clip{2, 12, 4, 40, 50};  // rows 4 to 53
    software->drawFrame(withHandles(frame, {software->createTexture(gradient(8, 8, 255, 128, kRange))}),
                        clip);
    device->drawFrame(withHandles(frame, {device->createTexture(gradient(8, 8, 255, 128, kRange))}), clip);
    for (auto* renderer :
         {static_cast<eng::RenderDevice*>(software.get()), static_cast<eng::RenderDevice*>(device.get())}) {
        const eng::Image image = renderer->readPixels().value();
        const bool gl = renderer == device.get();
        EXPECT_EQ(pixel(image, 5, 40), (std::array<uint8_t, 4>{0, 255, 0, 255})) << gl;
        EXPECT_EQ(pixel(image, 58, 40), (std::array<uint8_t, 4>{0, 0, 255, 255})) << gl;
        for (int x = 12; x < 52; x += 13) {
            EXPECT_EQ(pixel(image, x, 2)[0], 0) << "above the clip, column " << x << (gl ? " (GL)" : "");
            EXPECT_EQ(pixel(image, x, 56)[1], 0) << "below the clip, column " << x << (gl ? " (GL)" : "");
            EXPECT_GT(pixel(image, x, 4)[2], 0) << "the clip's top row, column " << x << (gl ? " (GL)" : "");
            EXPECT_GT(pixel(image, x, 53)[2], 0)
                << "the clip's bottom row, column " << x << (gl ? " (GL)" : "");
        }
        EXPECT_GT(pixel(image, 30, 40)[0], 150) << "the red band inside" << gl;
    }
    EXPECT_LE(largestDifference(software->readPixels().value(), device->readPixels().value()), kTolerance);
}

INSTANTIATE_TEST_SUITE_P(DepthBits, GlLayers, ::testing::Values(16, 0));

TEST_F(GlDevice, PremultipliedAddsTheColourAsItIs) {
    const eng::Image image = draw({quad(0, 0, 64, 64, {0, 0, 100, 255}),
                                   quad(0, 0, 64, 64, {0, 200, 0, 128}, 0, BlendMode::Premultiplied)});
    const std::array<uint8_t, 4> p = pixel(image, 10, 10);
    EXPECT_EQ(p[1], 200);
    EXPECT_NEAR(p[2], 50, 1) << "the destination keeps 1 - source alpha";
}

TEST_F(GlDevice, ReadsRowsTopToBottomAtTheTargetSize) {
    const eng::Image image = draw({quad(0, 0, 64, 8, {255, 0, 0, 255})});
    EXPECT_EQ(image.width, kSide);
    EXPECT_EQ(image.height, kSide);
    EXPECT_EQ(device_->targetSize(), eng::Size(kSide, kSide));
    EXPECT_EQ(pixel(image, 3, 3), (std::array<uint8_t, 4>{255, 0, 0, 255}));
    EXPECT_EQ(pixel(image, 3, 60), (std::array<uint8_t, 4>{0, 0, 0, 255}));
    // readPixels draws the frame again: a second read gives the same picture.
    EXPECT_EQ(device_->readPixels()->pixels, image.pixels);
}

TEST_F(GlDevice, OneDrawCallPerRunOfTextureAndBlend) {
    const eng::TextureHandle a = device_->createTexture(gradient(300, 300, 255));
    const eng::TextureHandle b = device_->createTexture(gradient(300, 300, 200));
    const Color4B w{255, 255, 255, 255};
    draw({quad(0, 0, 8, 8, w, a), quad(8, 0, 16, 8, w, a), quad(16, 0, 24, 8, w, a)});
    EXPECT_EQ(device_->lastFrameStats().drawCalls, 1);
    draw({quad(0, 0, 8, 8, w, a), quad(8, 0, 16, 8, w, b), quad(16, 0, 24, 8, w, a)});
    EXPECT_EQ(device_->lastFrameStats().drawCalls, 3);
    draw({quad(0, 0, 8, 8, w, b), quad(8, 0, 16, 8, w, b, BlendMode::Additive)});
    EXPECT_EQ(device_->lastFrameStats().drawCalls, 2);
}

TEST_F(GlDevice, SmallPicturesShareAtlasPagesAndADrawCall) {
    const Color4B w{255, 255, 255, 255};
    const eng::TextureHandle a = device_->createTexture(gradient(20, 20, 255, 0));
    const eng::TextureHandle b = device_->createTexture(gradient(30, 10, 200, 255));
    draw({quad(0, 0, 20, 20, w, a), quad(20, 0, 50, 10, w, b), quad(0, 20, 20, 40, w, a)});
    EXPECT_EQ(device_->lastFrameStats().drawCalls, 1);
    EXPECT_EQ(device_->atlasPageCount(), 1u);

    // Pages fill up and more are made; emptied, they are used again.
    std::vector<eng::TextureHandle> many;
    for (int i = 0; i < 1500; ++i) many.push_back(device_->createTexture(gradient(40, 40, 255)));
    const size_t pages = device_->atlasPageCount();
    EXPECT_GT(pages, 2u);
    for (eng::TextureHandle t : many) device_->destroyTexture(t);
    for (int i = 0; i < 1500; ++i)
        many[static_cast<size_t>(i)] = device_->createTexture(gradient(40, 40, 255));
    EXPECT_EQ(device_->atlasPageCount(), pages);
    // The first two pictures kept their places through it all.
    const eng::Image image = draw({quad(0, 0, 20, 20, w, a), quad(20, 0, 50, 10, w, b)});
    EXPECT_EQ(pixel(image, 0, 0), (std::array<uint8_t, 4>{0, 0, 0, 255}));
    EXPECT_EQ(pixel(image, 19, 19), (std::array<uint8_t, 4>{255, 255, 0, 255}));
}

TEST_F(GlDevice, LargeOpaquePicturesGoUnblendedAndExactOnesNearest) {
    const eng::TextureHandle opaque = device_->createTexture(gradient(64, 64, 255));
    const eng::TextureHandle clear = device_->createTexture(gradient(64, 64, 254));
    struct Case {
        eng::Quad q;
        int unblended, nearest;
    } cases[] = {
        {quad(0, 0, 64, 64, {255, 255, 255, 255}, opaque), 0, 1},  // too small to be worth a run
        {quad(0, 0, 200, 200, {255, 255, 255, 255}, opaque), 1, 0},
        {quad(0, 0, 200, 200, {255, 255, 255, 250}, opaque), 0, 0},  // faded
        {quad(0, 0, 200, 200, {255, 255, 255, 255}, clear), 0, 0},
        {quad(0.5f, 0, 64.5f, 64, {255, 255, 255, 255}, clear), 0, 0},  // between pixels
    };
    for (const Case& c : cases) {
        draw({c.q});
        EXPECT_EQ(device_->lastFrameStats().unblendedQuads, c.unblended)
            << c.q.v[3].x << " " << int{c.q.v[0].a};
        EXPECT_EQ(device_->lastFrameStats().nearestQuads, c.nearest) << c.q.v[3].x << " " << int{c.q.v[0].a};
    }
}

// A large picture: clear on the left and at the top, opaque in the middle
// columns, half transparent on the right.
eng::Image patchwork() {
    eng::Image image = gradient(160, 160, 255, 128, kRange);
    for (int y = 0; y < 160; ++y) {
        for (int x = 0; x < 160; ++x) {
            uint8_t& a = image.pixels[(static_cast<size_t>(y) * 160 + x) * 4 + 3];
            a = x < 64 || y < 40 ? 0 : x < 144 ? 255 : 128;
        }
    }
    return image;
}

TEST_F(GlDevice, LargePicturesSkipClearTilesAndDrawOpaqueOnesUnblended) {
    std::string error;
    auto software = sdl::SdlRenderDevice::offscreen(kSide, kSide, &error);
    ASSERT_TRUE(software) << error;
    const Color4B w{255, 255, 255, 255};
    const std::vector<eng::Quad> frame = {quad(0, 0, 64, 64, {30, 60, 90, 255}),
                                          quad(-60, -50, 100, 110, w, 1)};
    software->drawFrame(withHandles(frame, {software->createTexture(patchwork())}));
    const eng::Image got = draw(withHandles(frame, {device_->createTexture(patchwork())}));
    EXPECT_LE(largestDifference(software->readPixels().value(), got), kTolerance);
    EXPECT_GE(device_->lastFrameStats().unblendedQuads, 2) << "the backdrop and the opaque columns";
    EXPECT_GE(device_->lastFrameStats().quads, 3);
}

TEST_F(GlDevice, PiecesOfATurnedPictureLeaveNoSeams) {
    // White and opaque but for one clear corner tile, so that it is drawn in
    // pieces; turned and shrunk, the pieces must still cover it without a gap.
    eng::Image image{192, 192, std::vector<uint8_t>(192 * 192 * 4, 255)};
    for (int y = 0; y < 32; ++y) {
        for (int x = 0; x < 32; ++x) image.pixels[(static_cast<size_t>(y) * 192 + x) * 4 + 3] = 0;
    }
    const eng::TextureHandle t = device_->createTexture(image);
    eng::Quad q = quad(0, 0, 1, 1, {255, 255, 255, 255}, t);
    const float c = std::cos(0.5f) * 30, s = std::sin(0.5f) * 30;
    const auto at = [&](float dx, float dy, eng::Vertex& v) {
        v.x = 32 + dx * c - dy * s, v.y = 32 + dx * s + dy * c;
    };
    at(-1, -1, q.v[0]), at(-1, 1, q.v[1]), at(1, -1, q.v[2]), at(1, 1, q.v[3]);
    const eng::Image got = draw({q});
    EXPECT_GT(device_->lastFrameStats().quads, 2);
    for (int y = 20; y < 44; ++y) {
        for (int x = 20; x < 44; ++x) ASSERT_EQ(pixel(got, x, y)[1], 255) << x << "," << y;
    }
}

TEST_F(GlDevice, RunsLongerThanOneIndexBufferDrawEveryQuad) {
    // 16-bit indices cover 16384 quads: on the vertex stream the rest of the
    // run is a second call; instances have no such bound.
    std::vector<eng::Quad> quads(20000, quad(0, 0, 1, 1, {255, 255, 255, 255}));
    quads.back() = quad(60, 60, 64, 64, {0, 255, 0, 255});
    quads[16384] = quad(0, 60, 4, 64, {0, 0, 255, 255});
    for (const bool instancing : {false, true}) {
        open({.instancing = instancing});
        if (instancing && !device_->drawsInstances()) GTEST_SKIP() << "no instancing on this context";
        const eng::Image image = draw(quads);
        EXPECT_EQ(pixel(image, 62, 62), (std::array<uint8_t, 4>{0, 255, 0, 255}));
        EXPECT_EQ(pixel(image, 2, 62), (std::array<uint8_t, 4>{0, 0, 255, 255}));
        EXPECT_EQ(device_->lastFrameStats().drawCalls, instancing ? 1 : 2);
    }
}

// Quads of every kind the engine hands over: turned, mirrored, faded, tinted,
// under each blend, from a page and from a picture of its own, corner colours
// that differ (these stay on the vertex stream) and a clip.
std::vector<eng::Quad> everyKindOfQuad(eng::TextureHandle small, eng::TextureHandle large) {
    const Color4B white{255, 255, 255, 255};
    std::vector<eng::Quad> quads = {quad(0, 0, 64, 64, {20, 30, 40, 255}), quad(2, 3, 30, 29, white, small)};
    eng::Quad turned = quad(0, 0, 1, 1, {250, 200, 100, 180}, small);
    const float c = std::cos(0.7f) * 14.3f, s = std::sin(0.7f) * 14.3f;
    const auto at = [&](float dx, float dy, eng::Vertex& v) {
        v.x = 33.25f + dx * c - dy * s, v.y = 30.5f + dx * s + dy * c;
    };
    at(-1, -1, turned.v[0]), at(-1, 1, turned.v[1]), at(1, -1, turned.v[2]), at(1, 1, turned.v[3]);
    quads.push_back(turned);
    eng::Quad mirrored = quad(40.5f, 3.25f, 62, 40, {255, 255, 255, 140}, small);
    std::swap(mirrored.v[0].u, mirrored.v[2].u), std::swap(mirrored.v[1].u, mirrored.v[3].u);
    quads.push_back(mirrored);
    quads.push_back(quad(-20, 10, 70, 100, white, large));
    quads.push_back(quad(5, 40, 25, 60, {90, 255, 90, 255}, small, BlendMode::Additive));
    quads.push_back(quad(30, 44, 50, 64, {255, 255, 255, 200}, small, BlendMode::Premultiplied));
    quads.push_back(quad(48, 48, 60, 60, {200, 60, 60, 255}, small, BlendMode::Opaque));
    eng::Quad shaded = quad(10, 20, 54, 36, {255, 0, 0, 255});
    shaded.v[3].g = 255, shaded.v[3].a = 90;
    quads.push_back(shaded);
    eng::Quad part = quad(12, 12, 40, 24, white, small);
    part.v[0].u = part.v[1].u = 0.25f, part.v[0].v = part.v[2].v = 0.5f;
    quads.push_back(part);
    return quads;
}

TEST_F(GlDevice, InstancesDrawTheSamePixelsAsTheVertexStream) {
    std::vector<eng::Image> frames;
    for (const bool instancing : {false, true}) {
        for (const bool presents : {false, true}) {
            open({.instancing = instancing}, presents);
            if (instancing && !device_->drawsInstances()) GTEST_SKIP() << "no instancing on this context";
            const eng::TextureHandle small = device_->createTexture(gradient(24, 18, 200, 128, kRange));
            const eng::TextureHandle large = device_->createTexture(patchwork());
            const std::vector<eng::Quad> quads = everyKindOfQuad(small, large);
            device_->drawFrame(quads, eng::FrameClip{3, 4, 6, 40, 50});
            frames.push_back(device_->readPixels().value_or(eng::Image{}));
            device_->destroyTexture(small);
            device_->destroyTexture(large);
        }
    }
    ASSERT_EQ(frames.size(), 4u);
    for (size_t i = 1; i < frames.size(); ++i) {
        EXPECT_EQ(frames[i].pixels, frames[0].pixels) << "frame " << i;
    }
}

// A turned quad as the draw list gives it to a device that turns quads.
eng::Quad turnedQuad(float degrees, float scaleX, float scaleY, eng::Vec2 at, eng::TextureHandle t, Color4B c,
                     BlendMode blend = BlendMode::Alpha) {
    eng::Quad q;
    q.texture = t;
    q.blend = blend;
    q.form = eng::QuadForm::Turned;
    // A parent that flips y (design units up, pixels down) and scales by 1.25.
    q.turned = {1.25f, 0,    0, -1.25f, 2, 62, at.x, at.y, degrees, scaleX, scaleY, -8,
                -5.5f, 9.5f, 6, 0,      0, 1,  1,    c.r,  c.g,     c.b,    c.a};
    return q;
}

// Turned quads, with corner quads before, between and after them, against
// the same frame with every corner worked out on the CPU.
TEST_F(GlDevice, TurnedQuadsDrawWhereTheirCornersWouldBe) {
    for (const bool instancing : {false, true}) {
        open({.instancing = instancing});
        if (instancing && !device_->drawsInstances()) GTEST_SKIP() << "no instancing on this context";
        EXPECT_TRUE(device_->turnsQuads());
        const eng::TextureHandle small = device_->createTexture(gradient(24, 18, 200, 128, kRange));
        const eng::TextureHandle large = device_->createTexture(patchwork());
        const Color4B white{255, 255, 255, 255};
        std::vector<eng::Quad> quads = {
            quad(0, 0, 64, 64, {20, 30, 40, 255}),
            turnedQuad(33, 1, 1, {12, 14}, small, white),
            turnedQuad(-127.5f, 1.5f, 0.75f, {30, 30}, small, {250, 200, 100, 180}),
            quad(40, 2, 60, 20, white, small),
            turnedQuad(7200.25f + 45, 1, -1, {36, 12}, small, white, BlendMode::Additive),
            turnedQuad(200, 0.5f, 0.5f, {20, 36}, 0, {0, 200, 255, 255}),
            turnedQuad(-60, 2.5f, 2.5f, {32, 24}, large, {255, 255, 255, 120}),
        };
        quads.back().turned.x0 = -6, quads.back().turned.x1 = 6, quads.back().turned.y0 = -6,
        quads.back().turned.y1 = 6;
        std::vector<eng::Quad> corners;
        for (const eng::Quad& q : quads) corners.push_back(eng::withCorners(q));
        const eng::Image byCorners = draw(corners);
        const eng::Image turned = draw(quads);
        // The GPU's sine or the device's series may put an edge a hair
        // elsewhere: a pixel whose centre lies on it may change.
        int differing = 0;
        for (size_t i = 0; i < turned.pixels.size(); ++i) {
            if (std::abs(turned.pixels[i] - byCorners.pixels[i]) > 2) ++differing;
        }
        EXPECT_LE(differing, 8) << "instancing " << instancing;
        EXPECT_NE(turned.pixels, draw({quad(0, 0, 64, 64, {20, 30, 40, 255})}).pixels);
        device_->destroyTexture(small);
        device_->destroyTexture(large);
    }
}

TEST_F(GlDevice, AFrameDrawnAgainSendsNothingAndShowsTheSame) {
    for (const bool instancing : {false, true}) {
        open({.instancing = instancing}, /*presents=*/true);
        const eng::TextureHandle t = device_->createTexture(gradient(24, 18, 200, 128, kRange));
        const std::vector<eng::Quad> still = everyKindOfQuad(t, t);
        std::vector<eng::Quad> moved = still;
        moved[1] = quad(30, 30, 58, 56, {255, 255, 255, 255}, t);
        const eng::Image first = draw(still);
        EXPECT_GT(device_->lastFrameStats().uploadedBytes, 0u);
        const eng::Image again = draw(still);
        EXPECT_EQ(device_->lastFrameStats().uploadedBytes, 0u) << instancing;
        EXPECT_EQ(again.pixels, first.pixels) << instancing;
        const eng::Image other = draw(moved);
        EXPECT_GT(device_->lastFrameStats().uploadedBytes, 0u) << instancing;
        EXPECT_NE(other.pixels, first.pixels) << instancing;
        EXPECT_EQ(draw(still).pixels, first.pixels) << instancing;
        device_->destroyTexture(t);
    }
}

TEST_F(GlDevice, DestroyedAndEmptyPicturesDrawNothing) {
    EXPECT_EQ(device_->createTexture(eng::Image{0, 4, {}}), 0u);
    EXPECT_EQ(device_->createTexture(eng::Image{4, 4, std::vector<uint8_t>(10)}), 0u) << "too few pixels";
    const eng::TextureHandle t = device_->createTexture(gradient(8, 8, 255));
    device_->destroyTexture(t);
    device_->destroyTexture(t);
    EXPECT_EQ(device_->textureCount(), 0u);
    const eng::Image image = draw({quad(0, 0, 64, 64, {255, 255, 255, 255}, t)});
    EXPECT_EQ(pixel(image, 10, 10), (std::array<uint8_t, 4>{0, 0, 0, 255}));
    // Destroyed after the frame that shows it, before the frame is read back:
    // a frame drawn again leaves it out; a frame still in the buffer is read
    // as it was drawn, with no second clear and draw.
    for (const bool presents : {true, false}) {
        open({}, presents);
        const eng::TextureHandle big = device_->createTexture(gradient(300, 300, 255));
        device_->drawFrame(
            {quad(0, 0, 64, 64, {255, 255, 255, 255}), quad(0, 0, 300, 300, {255, 255, 255, 255}, big)});
        device_->destroyTexture(big);
        const auto seen = pixel(device_->readPixels().value(), 10, 10);
        if (presents)
            EXPECT_EQ(seen, (std::array<uint8_t, 4>{255, 255, 255, 255}));
        else
            EXPECT_LT(seen[0], 50) << "the gradient's dark corner, as drawn";
    }
}

// A frame that shows two pictures made before the loss and one made during it.
std::vector<eng::Quad> lossFrame(eng::TextureHandle big, eng::TextureHandle small, eng::TextureHandle late) {
    const Color4B w{255, 255, 255, 255};
    return {quad(0, 0, 40, 40, w, big), quad(40, 0, 56, 16, w, small), quad(40, 40, 60, 60, w, late)};
}

TEST_F(GlDevice, ARestoredContextShowsEveryPictureUnderItsHandle) {
    gl::GlOptions options;
    options.keepCopies = true;
    open(options);
    const eng::Image late = gradient(20, 20, 255, 255);
    const eng::TextureHandle big = device_->createTexture(gradient(400, 400, 255));
    const eng::TextureHandle small = device_->createTexture(gradient(16, 16, 180, 0));
    const eng::TextureHandle other = device_->createTexture(late);
    const eng::Image before = draw(lossFrame(big, small, other));
    device_->destroyTexture(other);

    device_->contextLost();
    EXPECT_FALSE(device_->contextReady());
    device_->drawFrame(lossFrame(big, small, 0));  // ignored while lost
    EXPECT_FALSE(device_->readPixels());
    const eng::TextureHandle made = device_->createTexture(late);
    EXPECT_NE(made, 0u);
    ASSERT_TRUE(context_->replaceContext());
    EXPECT_TRUE(device_->contextRestored());
    EXPECT_TRUE(device_->contextReady());
    EXPECT_EQ(largestDifference(draw(lossFrame(big, small, made)), before), 0);
}

TEST_F(GlDevice, WithoutCopiesARestoredContextDrawsLostPicturesAsNothing) {
    const eng::TextureHandle t = device_->createTexture(gradient(16, 16, 255));
    device_->contextLost();
    const eng::TextureHandle made = device_->createTexture(gradient(16, 16, 255, 255));
    ASSERT_TRUE(context_->replaceContext());
    EXPECT_FALSE(device_->contextRestored()) << "a picture could not come back";
    const Color4B w{255, 255, 255, 255};
    const eng::Image image = draw({quad(0, 0, 16, 16, w, t), quad(20, 20, 36, 36, w, made)});
    EXPECT_EQ(pixel(image, 8, 8), (std::array<uint8_t, 4>{0, 0, 0, 255}));
    EXPECT_EQ(pixel(image, 28, 28)[2], 255) << "a picture made while lost comes back";
}

}  // namespace
