// Pictures decoded ahead wait packed, reach the device as a picture decoded
// on first use does, and leave the device when the scene that showed them
// goes, to come back from their packed copy without decoding the file again.
#include <chrono>
#include <map>
#include <thread>

#include "platform/engine/engine_context.h"
#include "tests/engine/engine_fixture.h"

namespace enginetest {
namespace {

using namespace eng;

// Pictures of colour steps inside a clear border four pixels wide, so that
// trimming and packing have something to get wrong; counts the decodes made
// on the thread that made it (the frames').
class RampDecoder : public FakeDecoder {
public:
    std::optional<Image> decodeImage(const std::vector<uint8_t>& bytes) override {
        std::optional<Image> image = FakeDecoder::decodeImage(bytes);
        if (!image) return image;
        if (std::this_thread::get_id() == owner_) ++decodedHere;
        const int w = image->width, h = image->height;
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                uint8_t* px = &image->pixels[(static_cast<size_t>(y) * w + x) * 4];
                const bool clear = x < 4 || y < 4 || x >= w - 4 || y >= h - 4;
                px[0] = static_cast<uint8_t>(x / 8 * 9);
                px[1] = static_cast<uint8_t>(y / 8 * 11);
                px[2] = static_cast<uint8_t>((x / 8 ^ y / 8) << 4);
                px[3] = clear ? 0 : static_cast<uint8_t>(128 + (x + y) / 16 % 128);
            }
        }
        return image;
    }
    int decodedHere = 0;

private:
    std::thread::id owner_ = std::this_thread::get_id();
};

// Keeps the pixels of every picture it holds.
class KeepingDevice : public RenderDevice {
public:
    TextureHandle createTexture(const Image& image) override {
        held[next_] = image.pixels;
        return next_++;
    }
    void destroyTexture(TextureHandle t) override { held.erase(t); }
    void drawFrame(const std::vector<Quad>&, const FrameClip&) override {}
    std::optional<Image> readPixels() override { return std::nullopt; }
    Size targetSize() const override { return {768, 1024}; }
    std::map<TextureHandle, std::vector<uint8_t>> held;

private:
    TextureHandle next_ = 1;
};

class PackedPicturesTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        eng::textures().setDecoder(&ramps_);
        eng::textures().setDevice(&device_);
    }
    void TearDown() override {
        eng::warmup().stop();
        eng::textures().setDevice(nullptr);
        EngineTest::TearDown();
    }

    static void warmUp(const std::vector<std::string>& files) {
        Warmup& warmup = eng::warmup();
        warmup.start(files);
        for (int i = 0; i < 5000 && warmup.pending() > 0; ++i) {
            warmup.adoptReady(1e9);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        ASSERT_EQ(warmup.pending(), 0u) << "the warm-up did not finish";
    }

    // A scene of one sprite per picture, run at once, and a frame to upload them.
    std::vector<Sprite*> showScene(const std::vector<std::string>& files) {
        Layer* layer = runScene();
        std::vector<Sprite*> sprites;
        for (const std::string& file : files) {
            sprites.push_back(Sprite::create(file));
            layer->addChild(sprites.back());
        }
        frames(1);
        return sprites;
    }

    const std::vector<uint8_t>& onDevice(const Sprite* s) { return device_.held.at(s->getTexture()->handle); }

    RampDecoder ramps_;
    KeepingDevice device_;
};

TEST_F(PackedPicturesTest, AWarmedPictureWaitsPackedAndReachesTheDeviceAsADecodedOneDoes) {
    TextureCache& cache = eng::textures();
    warmUp({picture(300, 200, "warm.png")});
    ASSERT_TRUE(cache.has("warm.png"));
    const size_t pixelBytes = size_t{294} * 194 * 4;  // the clear border trimmed but for one pixel
    EXPECT_LT(cache.cpuPictureBytes(), pixelBytes / 4) << "waiting packed";
    EXPECT_EQ(cache.pictureBytes(), pixelBytes) << "the budget counts what the device will hold";

    const std::vector<Sprite*> shown = showScene({"warm.png", picture(300, 200, "cold.png")});
    EXPECT_EQ(ramps_.decodedHere, 1) << "only the cold picture is decoded by the frames";
    ASSERT_EQ(device_.held.size(), 2u);
    EXPECT_EQ(onDevice(shown[0]).size(), pixelBytes);
    EXPECT_TRUE(onDevice(shown[0]) == onDevice(shown[1])) << "the same pixels either way";
}

TEST_F(PackedPicturesTest, AScenesPicturesLeaveTheDeviceWhenItGoesAndComeBackUnchanged) {
    TextureCache& cache = eng::textures();
    warmUp({picture(120, 80, "first.png"), picture(60, 60, "second.png")});
    picture(50, 40, "decoded.png");
    const std::vector<uint8_t> firstPixels = onDevice(showScene({"first.png", "decoded.png"})[0]);
    ASSERT_EQ(ramps_.decodedHere, 1);

    const Sprite* second = showScene({"second.png"})[0];
    // Held: the shown picture, and the one the frames decoded, which would
    // cost a decode to bring back.
    EXPECT_NE(second->getTexture()->handle, 0u);
    EXPECT_NE(cache.get("decoded.png")->handle, 0u);
    EXPECT_EQ(device_.held.size(), 2u);
    EXPECT_EQ(cache.deviceBytes(), (size_t{54} * 54 + size_t{44} * 34) * 4);

    const Sprite* back = showScene({"first.png"})[0];
    EXPECT_EQ(ramps_.decodedHere, 1) << "back from its packed copy, not its file";
    EXPECT_TRUE(onDevice(back) == firstPixels);
}

}  // namespace
}  // namespace enginetest
