// The game's own frames through the GLES2 renderer against the software
// renderer's headless shots of the same moments: the same script, seed and
// virtual clock, once with each renderer.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "hosts/headless/runner.h"
#include "platform/engine/engine_context.h"
#include "platform/gl/gl_render_device.h"
#include "tests/gl/egl_pbuffer.h"

namespace {

constexpr int kWidth = 768, kHeight = 1024;

// The SDL backend's decoding and sound with the GL renderer drawing.
class GlBackend : public headless::Backend {
public:
    GlBackend(gltest::EglPbuffer& context, gl::GlOptions options)
        : sdl_(headless::makeSdlBackend(kWidth, kHeight)) {
        gl::GlCallbacks callbacks;
        callbacks.drawableSize = [&context] { return context.size(); };
        std::string error;
        device_ = gl::GlRenderDevice::create(callbacks, options, &error);
        if (!device_) throw std::runtime_error(error);
    }
    eng::MediaDecoder& decoder() override { return sdl_->decoder(); }
    eng::RenderDevice& renderer() override { return *device_; }
    eng::AudioDevice& audio() override { return sdl_->audio(); }
    bool writePng(const eng::Image& image, const std::string& file, std::string* error) override {
        return sdl_->writePng(image, file, error);
    }
    gl::GlRenderDevice& device() { return *device_; }

private:
    std::unique_ptr<headless::Backend> sdl_;
    std::unique_ptr<gl::GlRenderDevice> device_;
};

struct Moment {
    const char* name;
    std::vector<std::function<void(headless::Runner&)>> steps;
};

// Loading, the title screen, the spa and a rub with the soap: pictures of every
// size, text, particles and a full-screen fade.
std::vector<Moment> moments() {
    using R = headless::Runner;
    return {
        {"loading", {[](R& r) { r.wait(3); }}},
        {"title", {[](R& r) { r.wait(9.5); }}},
        {"fade to the spa", {[](R& r) { r.tap(490, 375); }, [](R& r) { r.wait(0.5); }}},
        {"spa", {[](R& r) { r.wait(2); }}},
        {"soap in use", {[](R& r) {
             r.down(149, 102);
             for (int i = 0; i < 10; ++i) r.move(300.0f + 16 * i, 530);
         }}},
    };
}

std::vector<eng::Image> shots(headless::Runner& runner) {
    std::vector<eng::Image> out;
    runner.launch();
    for (const Moment& m : moments()) {
        for (const auto& step : m.steps) step(runner);
        out.push_back(runner.renderImage().value_or(eng::Image{}));
    }
    return out;
}

// Root mean square difference over the colour channels (0..255) of the frames
// seen in 4 x 4 blocks: linear filtering against the software renderer's
// nearest texels moves single pixels at the edges of scaled and turned
// pictures, which the blocks average out; a misplaced, missing or wrongly
// blended picture does not average out.
double blockRmse(const eng::Image& a, const eng::Image& b) {
    if (a.width != b.width || a.height != b.height || a.pixels.empty()) return 255;
    constexpr int kBlock = 4;
    double sum = 0;
    size_t n = 0;
    for (int by = 0; by + kBlock <= a.height; by += kBlock) {
        for (int bx = 0; bx + kBlock <= a.width; bx += kBlock) {
            for (int c = 0; c < 3; ++c) {
                double d = 0;
                for (int y = by; y < by + kBlock; ++y) {
                    for (int x = bx; x < bx + kBlock; ++x) {
                        const size_t at = (static_cast<size_t>(y) * a.width + x) * 4 + c;
                        d += a.pixels[at] - b.pixels[at];
                    }
                }
                d /= kBlock * kBlock;
                sum += d * d;
                ++n;
            }
        }
    }
    return std::sqrt(sum / static_cast<double>(n));
}

// How much lighter b is than a on average: dark edges show here.
double meanDifference(const eng::Image& a, const eng::Image& b) {
    double sum = 0;
    for (size_t i = 0; i < a.pixels.size(); ++i) {
        if (i % 4 != 3) sum += b.pixels[i] - a.pixels[i];
    }
    return sum / static_cast<double>(a.pixels.size() / 4 * 3);
}

headless::Options options() {
    headless::Options o;
    o.assetsDir = GLIMMER_ASSETS;
    o.windowWidth = kWidth;
    o.windowHeight = kHeight;
    return o;
}

TEST(GlScenes, FramesMatchTheHeadlessShots) {
    std::string error;
    auto context = gltest::EglPbuffer::open(kWidth, kHeight, &error);
    if (!context) GTEST_SKIP() << "no GLES2 pbuffer here: " << error;
    std::vector<eng::Image> software, ours;
    {
        headless::Runner runner(options());
        software = shots(runner);
    }
    {
        auto backend = std::make_unique<GlBackend>(*context, gl::GlOptions{});
        headless::Runner runner(options(), std::move(backend));
        ours = shots(runner);
    }
    const std::vector<Moment> all = moments();
    for (size_t i = 0; i < all.size(); ++i) {
        const double block = blockRmse(software[i], ours[i]), mean = meanDifference(software[i], ours[i]);
        EXPECT_LT(block, 5.0) << all[i].name;
        EXPECT_LT(std::abs(mean), 0.6) << all[i].name;
        std::printf("%s: block RMSE %.3f, mean difference %.3f\n", all[i].name, block, mean);
    }
}

// A lost context, with the device keeping no copies of the pictures: once the
// texture cache hears the pictures are gone, the title screen (pictures of
// files, its label and the particles' picture) comes back exactly as it was.
TEST(GlScenes, ARestoredContextGetsItsPicturesFromTheCacheAgain) {
    std::string error;
    auto context = gltest::EglPbuffer::open(kWidth, kHeight, &error);
    if (!context) GTEST_SKIP() << "no GLES2 pbuffer here: " << error;
    auto owned = std::make_unique<GlBackend>(*context, gl::GlOptions{});
    GlBackend& backend = *owned;
    headless::Runner runner(options(), std::move(owned));
    runner.launch();
    runner.wait(9.5);
    const eng::Image before = runner.renderImage().value_or(eng::Image{});
    const size_t held = backend.device().textureCount();
    backend.device().contextLost();
    ASSERT_TRUE(context->replaceContext());
    EXPECT_FALSE(backend.device().contextRestored()) << "the device kept copies after all";
    EXPECT_GT(blockRmse(before, runner.renderImage().value_or(eng::Image{})), 20) << "nothing was lost";
    eng::textures().devicePicturesLost();
    EXPECT_EQ(backend.device().textureCount(), 0u) << "the lost pictures were not let go of";
    const eng::Image after = runner.renderImage().value_or(eng::Image{});
    ASSERT_EQ(after.pixels.size(), before.pixels.size());
    EXPECT_TRUE(after.pixels == before.pixels) << "block RMSE " << blockRmse(before, after);
    EXPECT_LE(backend.device().textureCount(), held);
}

}  // namespace
