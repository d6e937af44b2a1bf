// Reading emitter property lists: both emitter modes, embedded pictures and
// every kind of damaged input.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/engine/particles/particles.h"

namespace {

using eng::BlendFunc;
using eng::BlendMode;
using eng::EmitterConfig;
using eng::EmitterMode;
using eng::parseEmitterPlist;

const std::string kData = GLIMMER_TEST_DATA;

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

EmitterConfig parseFile(const std::string& name) {
    std::string error;
    auto config = parseEmitterPlist(readFile(kData + "/" + name), &error);
    EXPECT_TRUE(config) << name << ": " << error;
    return config.value_or(EmitterConfig{});
}

std::string plistWith(const std::string& entries) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>" + entries +
           "</dict></plist>";
}

TEST(EmitterPlist, GravityModeFileGivesEveryValue) {
    EmitterConfig c = parseFile("gravity.plist");
    EXPECT_EQ(c.mode, EmitterMode::Gravity);
    EXPECT_EQ(c.maxParticles, 150);
    EXPECT_FLOAT_EQ(c.duration, 2.5f);
    EXPECT_FLOAT_EQ(c.emissionRate, 40);
    EXPECT_FLOAT_EQ(c.life, 1.25f);
    EXPECT_FLOAT_EQ(c.lifeVar, 0.25f);
    EXPECT_FLOAT_EQ(c.angle, 80);
    EXPECT_FLOAT_EQ(c.angleVar, 15);
    EXPECT_FLOAT_EQ(c.speed, 120);
    EXPECT_FLOAT_EQ(c.speedVar, 30);
    EXPECT_FLOAT_EQ(c.gravity.x, 5);
    EXPECT_FLOAT_EQ(c.gravity.y, -200);
    EXPECT_FLOAT_EQ(c.radialAccel, 12);
    EXPECT_FLOAT_EQ(c.radialAccelVar, 2);
    EXPECT_FLOAT_EQ(c.tangentialAccel, -7);
    EXPECT_FLOAT_EQ(c.tangentialAccelVar, 1.5f);
    EXPECT_FLOAT_EQ(c.startSize, 24);
    EXPECT_FLOAT_EQ(c.startSizeVar, 4);
    EXPECT_FLOAT_EQ(c.endSize, 6);
    EXPECT_FLOAT_EQ(c.endSizeVar, 1);
    EXPECT_FLOAT_EQ(c.startSpin, 10);
    EXPECT_FLOAT_EQ(c.startSpinVar, 5);
    EXPECT_FLOAT_EQ(c.endSpin, 370);
    EXPECT_FLOAT_EQ(c.endSpinVar, 20);
    EXPECT_FLOAT_EQ(c.startColor.r, 1);
    EXPECT_FLOAT_EQ(c.startColor.g, 0.5f);
    EXPECT_FLOAT_EQ(c.startColor.b, 0.25f);
    EXPECT_FLOAT_EQ(c.startColor.a, 0.75f);
    EXPECT_FLOAT_EQ(c.startColorVar.r, 0.1f);
    EXPECT_FLOAT_EQ(c.startColorVar.g, 0.2f);
    EXPECT_FLOAT_EQ(c.startColorVar.b, 0.3f);
    EXPECT_FLOAT_EQ(c.startColorVar.a, 0.05f);
    EXPECT_FLOAT_EQ(c.endColor.r, 0);
    EXPECT_FLOAT_EQ(c.endColor.g, 0.125f);
    EXPECT_FLOAT_EQ(c.endColor.b, 1);
    EXPECT_FLOAT_EQ(c.endColor.a, 0);
    EXPECT_FLOAT_EQ(c.endColorVar.r, 0.01f);
    EXPECT_FLOAT_EQ(c.endColorVar.g, 0.02f);
    EXPECT_FLOAT_EQ(c.endColorVar.b, 0.03f);
    EXPECT_FLOAT_EQ(c.endColorVar.a, 0.04f);
    EXPECT_FLOAT_EQ(c.sourcePositionVar.x, 30);
    EXPECT_FLOAT_EQ(c.sourcePositionVar.y, 8);
    EXPECT_EQ(c.blend.src, 770u);
    EXPECT_EQ(c.blend.dst, 1u);
    EXPECT_EQ(c.textureFileName, "spark.png");
    EXPECT_TRUE(c.textureImageData.empty());
}

TEST(EmitterPlist, RadiusModeFileGivesItsValues) {
    EmitterConfig c = parseFile("radius.plist");
    EXPECT_EQ(c.mode, EmitterMode::Radius);
    EXPECT_EQ(c.maxParticles, 60);
    EXPECT_FLOAT_EQ(c.duration, -1);
    EXPECT_FLOAT_EQ(c.emissionRate, 0) << "absent: derived from maxParticles and life";
    EXPECT_FLOAT_EQ(c.life, 2);
    EXPECT_FLOAT_EQ(c.angleVar, 360);
    EXPECT_FLOAT_EQ(c.maxRadius, 150);
    EXPECT_FLOAT_EQ(c.maxRadiusVar, 10);
    EXPECT_FLOAT_EQ(c.minRadius, 5);
    EXPECT_FLOAT_EQ(c.minRadiusVar, 1);
    EXPECT_FLOAT_EQ(c.rotatePerSecond, 90);
    EXPECT_FLOAT_EQ(c.rotatePerSecondVar, 30);
    EXPECT_FLOAT_EQ(c.endSize, -1);
    EXPECT_EQ(c.blend.src, 1u);
    EXPECT_EQ(c.blend.dst, 771u);
    EXPECT_TRUE(c.textureFileName.empty());
    EXPECT_TRUE(c.textureImageData.empty()) << "an empty data string means no embedded picture";
}

TEST(EmitterPlist, MissingKeysKeepDefaults) {
    auto c = parseEmitterPlist(plistWith("<key>maxParticles</key><integer>5</integer>"));
    ASSERT_TRUE(c);
    EmitterConfig defaults;
    EXPECT_EQ(c->maxParticles, 5);
    EXPECT_FLOAT_EQ(c->duration, defaults.duration);
    EXPECT_FLOAT_EQ(c->life, defaults.life);
    EXPECT_FLOAT_EQ(c->startSize, defaults.startSize);
    EXPECT_EQ(c->blend.src, defaults.blend.src);
    EXPECT_EQ(c->blend.dst, defaults.blend.dst);
}

TEST(EmitterPlist, AcceptsNumbersWrittenEitherWayAndSpacing) {
    auto c =
        parseEmitterPlist(plistWith("<key> maxParticles </key><real>12.0</real>"
                                    "<key>speed</key><integer> 7 </integer>"
                                    "<key>angle</key><real>+1.5e1</real>"
                                    "<key>emitterType</key><real>1</real>"
                                    "<key>duration</key><real>-3</real>"));
    ASSERT_TRUE(c);
    EXPECT_EQ(c->maxParticles, 12);
    EXPECT_FLOAT_EQ(c->speed, 7);
    EXPECT_FLOAT_EQ(c->angle, 15);
    EXPECT_EQ(c->mode, EmitterMode::Radius);
    EXPECT_FLOAT_EQ(c->duration, -1) << "any negative duration is endless";
}

TEST(EmitterPlist, PaletteListsItsColoursInOrder) {
    auto c = parseEmitterPlist(plistWith(
        "<key>colorPalette</key><array><string>#FFC83A</string><string> #2ed3f5 </string></array>"));
    ASSERT_TRUE(c);
    ASSERT_EQ(c->palette.size(), 2u);
    EXPECT_FLOAT_EQ(c->palette[0].r, 1);
    EXPECT_FLOAT_EQ(c->palette[0].g, 200 / 255.0f);
    EXPECT_FLOAT_EQ(c->palette[0].b, 58 / 255.0f);
    EXPECT_FLOAT_EQ(c->palette[1].r, 46 / 255.0f);
    EXPECT_FLOAT_EQ(c->palette[1].b, 245 / 255.0f);
    EXPECT_TRUE(parseEmitterPlist(plistWith(""))->palette.empty()) << "no palette unless one is given";
}

std::vector<uint8_t> pngBytes() {
    std::string s = readFile(kData + "/dot.png");
    return {s.begin(), s.end()};
}

class EmbeddedPicture : public testing::TestWithParam<const char*> {};

TEST_P(EmbeddedPicture, DecodesToThePngBytes) {
    EmitterConfig c = parseFile(GetParam());
    EXPECT_EQ(c.textureImageData, pngBytes());
}

INSTANTIATE_TEST_SUITE_P(GzipZlibAndPlain, EmbeddedPicture,
                         testing::Values("embedded_gzip.plist", "embedded_zlib.plist",
                                         "embedded_plain.plist"));

struct BadInput {
    const char* name;
    std::string text;
};

std::string fileText(const char* name) { return readFile(kData + "/" + name); }

std::vector<BadInput> badInputs() {
    std::string valid = fileText("gravity.plist");
    return {
        {"empty", ""},
        {"not XML", "maxParticles = 100\nduration = -1\n"},
        {"binary noise", std::string("\x00\xff\x13\x37\x89PNG", 8)},
        {"truncated", valid.substr(0, valid.size() / 2)},
        {"no dict", "<plist version=\"1.0\"><array/></plist>"},
        {"other root", "<config><dict/></config>"},
        {"value before key", plistWith("<real>1</real><key>speed</key>")},
        {"key without value", plistWith("<key>maxParticles</key><integer>5</integer><key>speed</key>")},
        {"number as string", plistWith("<key>maxParticles</key><string>100</string>")},
        {"number as bool", plistWith("<key>speed</key><true/>")},
        {"number as dict", plistWith("<key>angle</key><dict/>")},
        {"not a number", plistWith("<key>speed</key><real>fast</real>")},
        {"trailing junk", plistWith("<key>speed</key><real>1.5x</real>")},
        {"empty number", plistWith("<key>speed</key><real></real>")},
        {"NaN", plistWith("<key>speed</key><real>nan</real>")},
        {"infinity", plistWith("<key>gravityy</key><real>inf</real>")},
        {"overflows a double", plistWith("<key>angle</key><real>1e999</real>")},
        {"overflows a float", plistWith("<key>angle</key><real>1e300</real>")},
        {"file name as number", plistWith("<key>textureFileName</key><integer>3</integer>")},
        {"unknown emitter type", plistWith("<key>emitterType</key><integer>2</integer>")},
        {"fractional emitter type", plistWith("<key>emitterType</key><real>0.5</real>")},
        {"negative blend", plistWith("<key>blendFuncSource</key><integer>-1</integer>")},
        {"zero maxParticles", plistWith("<key>maxParticles</key><integer>0</integer>")},
        {"negative maxParticles", plistWith("<key>maxParticles</key><integer>-5</integer>")},
        {"huge maxParticles", plistWith("<key>maxParticles</key><integer>20001</integer>")},
        {"enormous maxParticles", plistWith("<key>maxParticles</key><real>1e30</real>")},
        {"negative life", plistWith("<key>particleLifespan</key><real>-1</real>")},
        {"negative rate", plistWith("<key>emissionRate</key><real>-10</real>")},
        {"corrupt base64", plistWith("<key>textureImageData</key><string>H4sI@@@@!!</string>")},
        {"base64 with stray padding", plistWith("<key>textureImageData</key><string>iVBO=RK</string>")},
        {"base64 dangling sextet", plistWith("<key>textureImageData</key><string>iVBOR</string>")},
        {"corrupt gzip", fileText("corrupt_gzip.plist")},
        {"truncated gzip", fileText("truncated_gzip.plist")},
        {"gzip bomb", fileText("bomb.plist")},
        {"palette as string", plistWith("<key>colorPalette</key><string>#FFC83A</string>")},
        {"empty palette", plistWith("<key>colorPalette</key><array/>")},
        {"palette colour without #",
         plistWith("<key>colorPalette</key><array><string>FFC83A</string></array>")},
        {"palette colour not hex",
         plistWith("<key>colorPalette</key><array><string>#FFC8ZZ</string></array>")},
        {"short palette colour", plistWith("<key>colorPalette</key><array><string>#FC3</string></array>")},
        {"palette colour as number", plistWith("<key>colorPalette</key><array><integer>7</integer></array>")},
        {"palette of 17", plistWith("<key>colorPalette</key><array>" +
                                    [] {
                                        std::string items;
                                        for (int i = 0; i < 17; ++i) items += "<string>#FFFFFF</string>";
                                        return items;
                                    }() +
                                    "</array>")},
    };
}

TEST(EmitterPlist, RejectsDamagedInputWithAReason) {
    for (const BadInput& bad : badInputs()) {
        std::string error;
        auto config = parseEmitterPlist(bad.text, &error);
        EXPECT_FALSE(config) << bad.name;
        EXPECT_FALSE(error.empty()) << bad.name;
    }
}

TEST(EmitterPlist, AcceptsTheLimitsOfTheRanges) {
    EXPECT_TRUE(parseEmitterPlist(plistWith("<key>maxParticles</key><integer>20000</integer>")));
    EXPECT_TRUE(parseEmitterPlist(plistWith("<key>maxParticles</key><integer>1</integer>")));
    EXPECT_TRUE(parseEmitterPlist(plistWith("<key>particleLifespan</key><real>0</real>")));
}

TEST(EmitterPlist, IgnoresEditorKeysOfAnyType) {
    auto c = parseEmitterPlist(
        plistWith("<key>configName</key><string>x</string><key>yCoordFlipped</key><integer>1</integer>"
                  "<key>absolutePosition</key><false/><key>extra</key><dict><key>a</key><array/></dict>"
                  "<key>maxParticles</key><integer>9</integer>"));
    ASSERT_TRUE(c);
    EXPECT_EQ(c->maxParticles, 9);
}

TEST(BlendModeFor, MapsTheEditorsBlendPairs) {
    struct Case {
        uint32_t src, dst;
        BlendMode mode;
    };
    const Case cases[] = {
        {1, 0x0303, BlendMode::Premultiplied},  // one, one minus source alpha
        {0x0302, 1, BlendMode::Additive},       // source alpha, one
        {1, 1, BlendMode::Additive},            // one, one
        {0x0302, 0x0303, BlendMode::Alpha},     // source alpha, one minus source alpha
        {1, 0, BlendMode::Opaque},              // one, zero
        {0x0306, 0x0303, BlendMode::Alpha},     // anything else draws as alpha
    };
    for (const Case& c : cases)
        EXPECT_EQ(eng::blendModeFor(BlendFunc{c.src, c.dst}), c.mode) << c.src << "/" << c.dst;
}

}  // namespace

namespace {

// The emitter files the game ships must load, and show something.
TEST(PackagedEmitters, EveryShippedFileLoadsAndIsVisible) {
    std::filesystem::path dir = GLIMMER_ASSETS;
    if (!std::filesystem::exists(dir)) GTEST_SKIP() << "assets not built";
    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        if (entry.path().extension() != ".plist") continue;
        ++files;
        std::string error;
        auto c = parseEmitterPlist(readFile(entry.path().string()), &error);
        ASSERT_TRUE(c) << entry.path() << ": " << error;
        EXPECT_GT(c->startColor.a + c->startColorVar.a + c->endColor.a + c->endColorVar.a, 0)
            << entry.path().filename() << " draws fully transparent particles";
        EXPECT_GT(c->life + c->lifeVar, 0) << entry.path().filename();
    }
    if (files == 0) GTEST_SKIP() << "no emitter files in " << dir;
}

}  // namespace
