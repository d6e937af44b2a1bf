// Pictures and fonts made ready before a scene asks for them: the scene gets
// the same picture and font, and a file that cannot be made ready is still
// reported by its first use, as without the preload.
#include "platform/engine/engine_context.h"
#include "tests/engine/engine_fixture.h"

namespace enginetest {
namespace {

using namespace eng;

// Counts the pictures it decodes.
class CountingDecoder : public FakeDecoder {
public:
    std::optional<Image> decodeImage(const std::vector<uint8_t>& bytes) override {
        ++decoded;
        return FakeDecoder::decodeImage(bytes);
    }
    int decoded = 0;
};

class PreloadTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        eng::textures().setDecoder(&counting_);
    }
    CountingDecoder counting_;
};

TEST_F(PreloadTest, APreloadedPictureIsTheOneItsFirstUseGets) {
    TextureCache& cache = eng::textures();
    cache.preload(picture(40, 30, "first.png"));
    ASSERT_TRUE(cache.has("first.png"));
    const TexturePtr t = cache.get("first.png");
    EXPECT_EQ(counting_.decoded, 1) << "decoded once, ahead";
    EXPECT_FALSE(t->placeholder);
    EXPECT_EQ(t->size.width, 40);
    EXPECT_EQ(t->size.height, 30);
    cache.preload("first.png");
    EXPECT_EQ(counting_.decoded, 1) << "a cached picture is not decoded again";
}

TEST_F(PreloadTest, WhatCannotBeMadeReadyIsReportedByItsFirstUseAlone) {
    TextureCache& cache = eng::textures();
    writeFile("broken.png", "not a picture");
    for (const char* file : {"missing.png", "broken.png"}) {
        cache.preload(file);
        EXPECT_FALSE(cache.has(file)) << file;
    }
    Label::preloadFont("fonts/missing.ttf");
    EXPECT_TRUE(loggedLines().empty()) << loggedLines().front();
    EXPECT_TRUE(cache.get("missing.png")->placeholder);
    EXPECT_TRUE(cache.get("broken.png")->placeholder);
    runScene()->addChild(Label::createWithTTF("0 %", "fonts/missing.ttf", 30));
    ASSERT_EQ(loggedLines().size(), 3u);
    EXPECT_NE(loggedLines()[2].find("fonts/missing.ttf"), std::string::npos) << loggedLines()[2];
}

TEST_F(PreloadTest, APreloadedFontIsTheOneTheLabelDrawsWith) {
    std::filesystem::create_directories(root_ / "fonts");
    writeFile("fonts/face.ttf", "font bytes");
    Label::preloadFont("fonts/face.ttf");
    writeFile("fonts/face.ttf", "");  // read already: the label does not read it again
    Label* label = Label::createWithTTF("abc", "fonts/face.ttf", 20);
    EXPECT_EQ(label->getContentSize().width, 30);
    EXPECT_TRUE(loggedLines().empty());
}

}  // namespace
}  // namespace enginetest
