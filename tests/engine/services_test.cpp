#include "platform/engine/engine_context.h"
#include "tests/engine/engine_fixture.h"

namespace enginetest {
namespace {

using namespace eng;

TEST(JsonNumber, RoundsToFourDecimalsAndKeepsOneDecimal) {
    const std::pair<double, const char*> cases[] = {{0, "0.0"},
                                                    {1, "1.0"},
                                                    {0.1, "0.1"},
                                                    {1.5, "1.5"},
                                                    {-2, "-2.0"},
                                                    {1.0 / 60, "0.0167"},
                                                    {10.1166666, "10.1167"},
                                                    {0.00004, "0.0"},
                                                    {-0.00004, "0.0"},
                                                    {380, "380.0"},
                                                    {5.0f, "5.0"},
                                                    {0.7f, "0.7"},
                                                    {123456.78901, "123456.789"}};
    for (const auto& [value, text] : cases) EXPECT_EQ(jsonNumber(value), text) << value;
    EXPECT_EQ(jsonNumber(std::numeric_limits<double>::infinity()), "null");
}

TEST(JsonString, QuotesAndEscapes) {
    EXPECT_EQ(jsonString("BG.mp3"), R"("BG.mp3")");
    EXPECT_EQ(jsonString("a\"b\\c\nd\x01"), R"("a\"b\\c\nd\u0001")");
    EXPECT_EQ(jsonString("100 %"), R"("100 %")");
    EXPECT_EQ(jsonMember("file", jsonString("x")), R"("file":"x")");
}

class LogTest : public EngineTest {};

// An engine is the current one while it lives, keeps its state to itself,
// and lets its scenes go when it ends; the one before it is current again.
TEST(EngineContext, AnEngineIsCurrentWhileItLivesAndTakesItsScenesAlong) {
    Engine& outer = Engine::current();
    const size_t outerEvents = events().events().size();
    Weak<Scene> shown;
    {
        Engine inner;
        EXPECT_EQ(&Engine::current(), &inner);
        {
            Engine nested;
            EXPECT_EQ(&director(), &nested.director);
        }
        EXPECT_EQ(&director(), &inner.director);
        events().record("probe", "");
        EXPECT_EQ(inner.events.events().size(), 1u);
        Scene* scene = Scene::create();
        shown = scene;
        director().runWithScene(scene);
        director().mainLoop(1.0 / 60);
        EXPECT_TRUE(shown);
    }
    EXPECT_FALSE(shown);
    EXPECT_EQ(&Engine::current(), &outer);
    EXPECT_EQ(events().events().size(), outerEvents);
}

TEST_F(LogTest, GameLogIsFormattedPrintedAndRecorded) {
    log("Width=%f", 768.0);
    log("%d  %%", 0);
    logError("engine trouble");
    EXPECT_EQ(loggedLines(), (std::vector<std::string>{"Width=768.000000", "0  %", "engine trouble"}));
    EXPECT_EQ(eventsOf("log"),
              (std::vector<std::string>{R"("text":"Width=768.000000")", R"("text":"0  %")"}));
}

TEST_F(LogTest, TaggedLineIsRecordedToo) {
    logTagged(LogLevel::Debug, "main", "start %s", "here");
    EXPECT_EQ(eventsOf("log"), std::vector<std::string>{R"("text":"start here")"});
}

TEST_F(LogTest, EventsCarryTheDirectorsFrameAndTime) {
    frames(6);
    log("now");
    const Event& e = eng::events().events().back();
    EXPECT_EQ(e.frame, 6);
    EXPECT_NEAR(e.time, 0.1, 1e-9);
    eng::events().setLimit(2);
    log("a");
    log("b");
    EXPECT_EQ(eng::events().events().size(), 2u);
    EXPECT_EQ(eng::events().events().front().extra, R"("text":"a")");
    eng::events().setLimit(0);
}

class AssetsTest : public EngineTest {};

TEST_F(AssetsTest, ReadsByFlatNameAndReportsEachFailureOnce) {
    writeFile("data.bin", "abc");
    const auto bytes = eng::assets().read("data.bin");
    ASSERT_TRUE(bytes);
    EXPECT_EQ(std::string(bytes->begin(), bytes->end()), "abc");
    EXPECT_FALSE(eng::assets().read("none.bin"));
    eng::assets().reportFailure("none.bin", "file not found");
    eng::assets().reportFailure("none.bin", "file not found");
    ASSERT_EQ(loggedLines().size(), 1u);
    EXPECT_NE(loggedLines()[0].find("none.bin"), std::string::npos);
    eng::assets().setStrict(true);
    EXPECT_THROW(eng::assets().reportFailure("none.bin", "file not found"), AssetError);
}

class LabelTest : public EngineTest {};

TEST_F(LabelTest, RendersThroughTheDecoderAndResizesWithItsText) {
    writeFile("font.ttf", "font bytes");
    Label* label = Label::createWithTTF("0  %", "font.ttf", 30);
    EXPECT_EQ(label->getContentSize(), Size(40, 30));
    label->setString("99 %");
    EXPECT_EQ(label->getString(), "99 %");
    label->setString("100 %");
    EXPECT_EQ(label->getContentSize(), Size(50, 30));  // right away, for hit tests
    EXPECT_EQ(label->getAnchorPoint(), Vec2(0.5f, 0.5f));
    const int renders = decoder_.textRenders;
    label->setString("100 %");
    EXPECT_EQ(decoder_.textRenders, renders);
}

// Hands out handles from its own range and counts what it holds.
class CountingDevice : public RenderDevice {
public:
    explicit CountingDevice(TextureHandle first) : next_(first) {}
    TextureHandle createTexture(const Image&) override { return ++held, next_++; }
    void destroyTexture(TextureHandle) override { --held; }
    void drawFrame(const std::vector<Quad>&, const FrameClip&) override {}
    std::optional<Image> readPixels() override { return std::nullopt; }
    Size targetSize() const override { return {768, 1024}; }
    int held = 0;

private:
    TextureHandle next_;
};

// A scene made before a fade (five pictures of 0.5 Mpx): its pictures reach
// the device between the frames that follow, about 1 Mpx a frame, before the
// fade shows it; one drawn before its turn is uploaded by that frame.
TEST_F(EngineTest, PicturesOfANewSceneReachTheDeviceASliceAFrame) {
    CountingDevice device(1);
    eng::textures().setDevice(&device);
    Layer* layer = runScene();
    Scene* next = Scene::create();
    Layer* nextLayer = Layer::create();
    next->addChild(nextLayer);
    for (int i = 0; i < 5; ++i)
        nextLayer->addChild(Sprite::create(picture(512, 1024, "big" + std::to_string(i) + ".png")));
    EXPECT_EQ(device.held, 0) << "creation uploads nothing";
    eng::director().replaceScene(next, 1.0f);
    std::vector<int> held;
    for (int i = 0; i < 3; ++i) {
        frames(1);
        held.push_back(device.held);
    }
    EXPECT_EQ(held, (std::vector<int>{2, 4, 5}));
    EXPECT_EQ(eng::textures().uploadsWaiting(), 0u);

    // Drawn at once: the frame that draws it uploads it.
    Sprite* late = Sprite::create(picture(64, 64, "late.png"));
    layer->addChild(late);
    DrawContext ctx;
    eng::director().buildDrawList(ctx);
    EXPECT_NE(late->getTexture()->handle, 0u);
    EXPECT_EQ(device.held, 6);
    eng::textures().setDevice(nullptr);
}

TEST_F(LabelTest, FollowsTheTextureCacheToANewDevice) {
    writeFile("font.ttf", "font bytes");
    CountingDevice first(100), second(200);
    eng::textures().setDevice(&first);
    runScene()->addChild(Label::createWithTTF("50 %", "font.ttf", 30));
    const auto drawnHandle = [] {
        DrawContext ctx;
        eng::director().buildDrawList(ctx);
        return ctx.quads.size() == 1 ? ctx.quads[0].texture : TextureHandle{0};
    };
    EXPECT_EQ(drawnHandle(), 100u);
    eng::textures().setDevice(&second);
    EXPECT_EQ(drawnHandle(), 200u) << "the label drew with the old device's handle";
    EXPECT_EQ(second.held, 1);
    eng::textures().setDevice(nullptr);
}

// A device that lost its pictures (a graphics reset) gets each again when it
// is next drawn: a named picture decoded anew from its file, a label from the
// pixels it keeps, without rendering its text again.
TEST_F(LabelTest, PicturesTheDeviceLostAreUploadedAgainWhenDrawn) {
    struct CountingDecoder : FakeDecoder {
        std::optional<Image> decodeImage(const std::vector<uint8_t>& bytes) override {
            ++pictures;
            return FakeDecoder::decodeImage(bytes);
        }
        int pictures = 0;
    } counting;
    eng::textures().setDecoder(&counting);
    writeFile("font.ttf", "font bytes");
    CountingDevice device(1);
    eng::textures().setDevice(&device);
    Layer* layer = runScene();
    Sprite* sprite = Sprite::create(picture(32, 16, "named.png"));
    layer->addChild(sprite);
    layer->addChild(Label::createWithTTF("ab", "font.ttf", 20));
    DrawContext ctx;
    eng::director().buildDrawList(ctx);
    const size_t bytes = eng::textures().deviceBytes();
    const int decodes = counting.pictures, renders = counting.textRenders;
    ASSERT_EQ(device.held, 2);

    eng::textures().devicePicturesLost();
    EXPECT_EQ(device.held, 0) << "the device was not told to let the lost pictures go";
    EXPECT_EQ(sprite->getTexture()->handle, 0u);
    ctx = DrawContext{};
    eng::director().buildDrawList(ctx);
    ASSERT_EQ(ctx.quads.size(), 2u);
    for (const Quad& q : ctx.quads) EXPECT_GT(q.texture, 2u) << "drawn with a lost handle";
    EXPECT_EQ(device.held, 2);
    EXPECT_EQ(counting.pictures, decodes + 1) << "the named picture is decoded again from its file";
    EXPECT_EQ(counting.textRenders, renders) << "the label keeps its pixels";
    EXPECT_EQ(eng::textures().deviceBytes(), bytes);
    eng::textures().setDevice(nullptr);
    eng::textures().setDecoder(&decoder_);
}

TEST_F(LabelTest, WithoutFontOrDecoderTheSizeIsEstimated) {
    Label* missing = Label::createWithTTF("abcd", "nofont.ttf", 10);
    EXPECT_EQ(missing->getContentSize(), Size(24, 10));  // 0.6 * size per character
    EXPECT_EQ(loggedLines().size(), 1u);
    eng::textures().setDecoder(nullptr);
    writeFile("font.ttf", "font bytes");
    Label* undecoded = Label::createWithTTF("ab", "font.ttf", 20);
    EXPECT_EQ(undecoded->getContentSize(), Size(24, 20));
}

// Font files are the engine's: one an engine read as unusable is read afresh
// by the next, once it has been mended.
TEST_F(LabelTest, ANewEngineReadsItsFontsAfresh) {
    const auto textRendersIn = [this](const std::string& root) {
        Engine engine;
        engine.assets.setRoot(root);
        engine.textures.setDecoder(&decoder_);
        const int before = decoder_.textRenders;
        Label::createWithTTF("ab", "mended.ttf", 20)->updateContent();
        return decoder_.textRenders - before;
    };
    const std::string root = eng::assets().root();
    writeFile("mended.ttf", "");
    EXPECT_EQ(textRendersIn(root), 0);
    writeFile("mended.ttf", "font bytes");
    EXPECT_EQ(textRendersIn(root), 1) << "the font was still the one the last engine read";
}

struct BarCase {
    Vec2 midpoint, rate;
    float percent;
    Rect expected;
};

class ProgressBarFill : public EngineTest, public ::testing::WithParamInterface<BarCase> {};

// Over a 200 x 20 picture.
TEST_P(ProgressBarFill, ShowsThePartOfThePictureThePercentageGives) {
    const BarCase& c = GetParam();
    ProgressBar* bar = ProgressBar::create(Sprite::create(picture(200, 20)));
    bar->setMidpoint(c.midpoint);
    bar->setBarChangeRate(c.rate);
    bar->setPercentage(c.percent);
    const Rect r = bar->filledRect();
    EXPECT_FLOAT_EQ(r.minX(), c.expected.minX());
    EXPECT_FLOAT_EQ(r.minY(), c.expected.minY());
    EXPECT_FLOAT_EQ(r.size.width, c.expected.size.width);
    EXPECT_FLOAT_EQ(r.size.height, c.expected.size.height);
}

INSTANTIATE_TEST_SUITE_P(MidpointRateAndPercent, ProgressBarFill,
                         ::testing::Values(BarCase{{0, 0}, {1, 0}, 0, Rect(0, 0, 0, 20)},
                                           BarCase{{0, 0}, {1, 0}, 25, Rect(0, 0, 50, 20)},
                                           BarCase{{0, 0}, {1, 0}, 100, Rect(0, 0, 200, 20)},
                                           BarCase{{0, 0}, {1, 0}, 150, Rect(0, 0, 200, 20)},
                                           BarCase{{0, 0}, {1, 0}, -5, Rect(0, 0, 0, 20)},
                                           BarCase{{1, 0}, {1, 0}, 25, Rect(150, 0, 50, 20)},
                                           BarCase{{0.5f, 0.5f}, {1, 1}, 50, Rect(50, 5, 100, 10)},
                                           BarCase{{0, 0}, {0, 1}, 50, Rect(0, 0, 200, 10)}));

TEST_F(EngineTest, ProgressBarDrawsTheCroppedPicture) {
    Layer* layer = runScene();
    ProgressBar* bar = ProgressBar::create(Sprite::create(picture(200, 20)));
    bar->setMidpoint({0, 0});
    bar->setBarChangeRate({1, 0});
    bar->setPercentage(25);
    bar->setPosition(100, 10);  // centred: spans x 0..200
    layer->addChild(bar);
    EXPECT_EQ(bar->getPercentage(), 25);
    DrawContext ctx;
    eng::director().buildDrawList(ctx);
    ASSERT_EQ(ctx.quads.size(), 1u);
    const Quad& q = ctx.quads[0];
    EXPECT_FLOAT_EQ(q.v[0].x, 0);
    EXPECT_FLOAT_EQ(q.v[3].x, 50);
    EXPECT_FLOAT_EQ(q.v[0].u, 0);
    EXPECT_FLOAT_EQ(q.v[3].u, 0.25f);
    EXPECT_FLOAT_EQ(q.v[0].v, 0);
    EXPECT_FLOAT_EQ(q.v[3].v, 1);
}

}  // namespace
}  // namespace enginetest
