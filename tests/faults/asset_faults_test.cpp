// Damaged packaged assets: each case copies the built assets, damages one
// file, and plays launch, title and the first activity with the glimmer binary.
// The game names the file in one line and goes on; with --strict-assets it ends
// with exit code 3 and that one line.
#include <gtest/gtest.h>
#include <zlib.h>

#include <filesystem>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "platform/engine/engine_context.h"
#include "tests/support/headless_harness.h"

namespace {

namespace fs = std::filesystem;
using harness::Json;

enum class Damage {
    Missing,
    Empty,
    Truncated,
    Noise,
    FlippedByte,
    // MP3 only:
    HeadersOverNoise,  // every frame's header kept, everything after it noise
    TagThenNoise,      // an ID3 tag, then noise
    FirstSixteenBytes,
    Repeated,  // the file 200 times over
    HugeTag,   // an ID3 tag that claims 256 MiB
    // PNG only, every chunk's checksum right:
    EndFirst,   // the end chunk straight after the header
    ShortData,  // a third of the image data, then the end
};

const char* nameOf(Damage d) {
    switch (d) {
        case Damage::Missing:
            return "Missing";
        case Damage::Empty:
            return "Empty";
        case Damage::Truncated:
            return "Truncated";
        case Damage::Noise:
            return "Noise";
        case Damage::FlippedByte:
            return "FlippedByte";
        case Damage::HeadersOverNoise:
            return "HeadersOverNoise";
        case Damage::TagThenNoise:
            return "TagThenNoise";
        case Damage::FirstSixteenBytes:
            return "FirstSixteenBytes";
        case Damage::Repeated:
            return "Repeated";
        case Damage::HugeTag:
            return "HugeTag";
        case Damage::EndFirst:
            return "EndFirst";
        case Damage::ShortData:
            return "ShortData";
    }
    return "?";
}

struct Case {
    const char* file;
    Damage damage;
    bool unusable;  // false: what is left still loads (the front half of an MP3 plays)
};

std::string caseName(const Case& c) {
    std::string name = c.file;
    for (char& ch : name) {
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
    }
    return name + "_" + nameOf(c.damage);
}

// Every file the launch, the title screen, its play button and the spa scene's
// creation load: pictures, the music and a click, the shower's particle list,
// the loading screen's font.
const Case kCases[] = {
    {"mainbg.png", Damage::Missing, true},
    {"mainbg.png", Damage::Empty, true},
    {"mainbg.png", Damage::Truncated, true},
    {"mainbg.png", Damage::Noise, true},
    {"mainbg.png", Damage::FlippedByte, true},
    {"btn_play.png", Damage::Missing, true},
    {"close eyes.png", Damage::Truncated, true},
    {"mainbg.png", Damage::EndFirst, true},
    {"mainbg.png", Damage::ShortData, true},
    {"BG.mp3", Damage::Missing, true},
    {"BG.mp3", Damage::Empty, true},
    {"BG.mp3", Damage::Truncated, true},  // cut short: reported, and what is left plays
    {"BG.mp3", Damage::Noise, true},
    {"BG.mp3", Damage::FlippedByte, true},
    {"Button.mp3", Damage::Noise, true},
    {"Button.mp3", Damage::FlippedByte, true},
    {"BG.mp3", Damage::HeadersOverNoise, true},
    {"BG.mp3", Damage::TagThenNoise, true},
    {"BG.mp3", Damage::FirstSixteenBytes, true},
    {"BG.mp3", Damage::Repeated, true},
    {"BG.mp3", Damage::HugeTag, true},
    {"Button.mp3", Damage::HeadersOverNoise, true},
    {"Button.mp3", Damage::TagThenNoise, true},
    {"Button.mp3", Damage::FirstSixteenBytes, true},
    {"Button.mp3", Damage::Repeated, true},
    {"Button.mp3", Damage::HugeTag, true},
    {"waterShowerHead_SD.plist", Damage::Missing, true},
    {"waterShowerHead_SD.plist", Damage::Empty, true},
    {"waterShowerHead_SD.plist", Damage::Truncated, true},
    {"waterShowerHead_SD.plist", Damage::Noise, true},
    {"fonts/arial.ttf", Damage::Missing, true},
    {"fonts/arial.ttf", Damage::Empty, true},
    {"fonts/arial.ttf", Damage::Truncated, true},
    {"fonts/arial.ttf", Damage::Noise, true},
    {"fonts/arial.ttf", Damage::FlippedByte, true},
};

// Loading screen, title (its pictures dropped in), play, and into the spa scene.
const char kJourney[] =
    "wait 12.8\n"
    "tap 490 375\n"
    "wait 2\n"
    "dump -\n";

std::string bytesOf(const fs::path& p) { return harness::readFile(p.string()); }

// The length of the MPEG-1 Layer III frame whose header is at `at`, or 0.
size_t frameLengthAt(const std::string& b, size_t at) {
    static const int kBitrates[16] = {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 0};
    static const int kRates[4] = {44100, 48000, 32000, 0};
    if (at + 4 > b.size() || static_cast<uint8_t>(b[at]) != 0xFF || (b[at + 1] & 0xFE) != 0xFA) return 0;
    const int bitrate = kBitrates[static_cast<uint8_t>(b[at + 2]) >> 4] * 1000,
              rate = kRates[(b[at + 2] >> 2) & 3];
    if (bitrate == 0 || rate == 0) return 0;
    return static_cast<size_t>(144 * bitrate / rate + ((b[at + 2] >> 1) & 1));
}

// A PNG's chunks, each whole (length, type, data, checksum), after the signature.
std::vector<std::string> pngChunks(const std::string& b) {
    std::vector<std::string> chunks;
    for (size_t at = 8; at + 12 <= b.size();) {
        const uint32_t length =
            static_cast<uint32_t>(static_cast<uint8_t>(b[at]) << 24 | static_cast<uint8_t>(b[at + 1]) << 16 |
                                  static_cast<uint8_t>(b[at + 2]) << 8 | static_cast<uint8_t>(b[at + 3]));
        chunks.push_back(b.substr(at, 12 + length));
        at += 12 + length;
    }
    return chunks;
}

std::string pngChunk(const std::string& type, const std::string& data) {
    std::string chunk;
    for (int shift : {24, 16, 8, 0}) chunk += static_cast<char>(data.size() >> shift);
    chunk += type + data;
    const uLong crc =
        crc32(0, reinterpret_cast<const Bytef*>(chunk.data() + 4), static_cast<uInt>(chunk.size() - 4));
    for (int shift : {24, 16, 8, 0}) chunk += static_cast<char>(crc >> shift);
    return chunk;
}

// The PNG rebuilt from its header and end chunks around a third of its image data, or
// with the end chunk moved up front.
std::string reorderedPng(const std::string& original, bool endFirst) {
    std::string header, data, rest, end;
    for (const std::string& c : pngChunks(original)) {
        const std::string type = c.substr(4, 4);
        if (type == "IHDR")
            header = c;
        else if (type == "IEND")
            end = c;
        else if (type == "IDAT")
            data += c.substr(8, c.size() - 12);
        else
            rest += c;
    }
    const std::string signature = original.substr(0, 8);
    if (endFirst) return signature + header + end + rest + pngChunk("IDAT", data);
    return signature + header + rest + pngChunk("IDAT", data.substr(0, data.size() / 3)) + end;
}

std::string noise(size_t length, std::mt19937& random) {
    std::string bytes(length, '\0');
    for (char& ch : bytes) ch = static_cast<char>(random());
    return bytes;
}

// What each kind of damage makes of a file.
std::string damagedBytes(const std::string& original, Damage damage) {
    std::mt19937 random(7);
    switch (damage) {
        case Damage::Missing:
        case Damage::Empty:
            return "";
        case Damage::Truncated:
            return original.substr(0, original.size() / 2);
        case Damage::Noise:
            return noise(original.size(), random);
        case Damage::FlippedByte: {
            std::string damaged = original;
            damaged[damaged.size() / 2] = static_cast<char>(damaged[damaged.size() / 2] ^ 0x40);
            return damaged;
        }
        case Damage::HeadersOverNoise: {
            std::string damaged = original;
            for (size_t at = 0, length; (length = frameLengthAt(original, at)) != 0; at += length) {
                const std::string body = noise(std::min(length, original.size() - at) - 4, random);
                damaged.replace(at + 4, body.size(), body);
            }
            return damaged;
        }
        case Damage::TagThenNoise:
            return std::string("ID3\x04\x00\x00\x00\x00\x00\x10", 10) + std::string(16, '\0') +
                   noise(original.size(), random);
        case Damage::FirstSixteenBytes:
            return original.substr(0, 16);
        case Damage::Repeated: {
            std::string damaged;
            for (int i = 0; i < 200; ++i) damaged += original;
            return damaged;
        }
        case Damage::HugeTag:
            return std::string("ID3\x04\x00\x00\x7f\x7f\x7f\x7f", 10) + original;
        case Damage::EndFirst:
        case Damage::ShortData:
            return reorderedPng(original, damage == Damage::EndFirst);
    }
    return original;
}

// The built assets linked into a fresh folder, with the one file damaged.
void damagedCopy(const fs::path& dir, const Case& c) {
    const fs::path source = GLIMMER_ASSETS;
    for (const fs::directory_entry& e : fs::recursive_directory_iterator(source)) {
        const fs::path to = dir / fs::relative(e.path(), source);
        if (e.is_directory()) {
            fs::create_directories(to);
        } else if (fs::relative(e.path(), source) != fs::path(c.file)) {
            fs::create_symlink(e.path(), to);
        }
    }
    const std::string original = bytesOf(source / c.file);
    ASSERT_FALSE(original.empty()) << c.file << " is not among the built assets";
    if (c.damage == Damage::Missing) return;
    const std::string damaged = damagedBytes(original, c.damage);
    harness::writeFile((dir / c.file).string(), damaged);
}

std::vector<std::string> linesNaming(const std::string& text, const std::string& file) {
    std::vector<std::string> found;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        if (line.find(file) != std::string::npos) found.push_back(line);
    }
    return found;
}

size_t assetLines(const std::string& text) {
    size_t n = 0;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) n += line.find("asset") != std::string::npos;
    return n;
}

class DamagedAsset : public ::testing::TestWithParam<Case> {
protected:
    void SetUp() override { damagedCopy(dir.path(), GetParam()); }
    harness::RunResult play(bool strict) {
        std::vector<std::string> args = {"--assets", dir.path().string()};
        if (strict) args.push_back("--strict-assets");
        return harness::runHeadless(kJourney, args);
    }
    harness::TempDir dir;
};

TEST_P(DamagedAsset, OneLineNamesTheFileAndTheGameGoesOn) {
    const Case& c = GetParam();
    const harness::RunResult run = play(false);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const Json state = harness::lastDump(run.out);
    EXPECT_EQ(state["scene"], "spa_view") << "the journey stopped on the way";
    EXPECT_TRUE(state["transition"].is_null());
    const std::vector<std::string> lines = linesNaming(run.err, c.file);
    if (c.unusable) {
        ASSERT_EQ(lines.size(), 1u) << run.err;
        EXPECT_NE(lines[0].find(std::string("\"") + c.file + "\""), std::string::npos) << lines[0];
        EXPECT_EQ(assetLines(run.err), 1u) << "only the damaged file is reported:\n" << run.err;
        EXPECT_EQ(run.err, lines[0] + "\n") << "the decoders' own complaints reached standard error";
    } else {
        EXPECT_EQ(run.err, "") << "what still loads is not complained about";
    }
}

TEST_P(DamagedAsset, StrictAssetsEndTheRunWithExitCodeThree) {
    const Case& c = GetParam();
    const harness::RunResult run = play(true);
    if (!c.unusable) {
        EXPECT_EQ(run.exitCode, 0) << run.err;
        return;
    }
    EXPECT_EQ(run.exitCode, 3) << run.err;
    const std::vector<std::string> lines = linesNaming(run.err, c.file);
    ASSERT_EQ(lines.size(), 1u) << run.err;
    EXPECT_EQ(lines[0].rfind("glimmer: asset error: ", 0), 0u) << lines[0];
    EXPECT_EQ(assetLines(run.err), 1u) << run.err;
    EXPECT_EQ(run.err, lines[0] + "\n") << "one reason line and nothing else";
    EXPECT_EQ(run.out.find("{"), std::string::npos) << "the run went on to its dump";
}

// A font file that is there but holds nothing is damaged, not missing.
TEST(EmptyFont, IsReportedAsEmptyNotAsMissing) {
    harness::TempDir dir;
    damagedCopy(dir.path(), {"fonts/arial.ttf", Damage::Empty, true});
    const harness::RunResult run = harness::runHeadless(kJourney, {"--assets", dir.path().string()});
    const std::vector<std::string> lines = linesNaming(run.err, "fonts/arial.ttf");
    ASSERT_EQ(lines.size(), 1u) << run.err;
    EXPECT_NE(lines[0].find("empty"), std::string::npos) << lines[0];
    EXPECT_EQ(lines[0].find("not found"), std::string::npos) << lines[0];
}

INSTANTIATE_TEST_SUITE_P(Faults, DamagedAsset, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& p) { return caseName(p.param); });

// A picture that is missing draws as a visible stand-in of a size that still
// takes taps: the play button is pressed where it stands.
TEST(MissingPicture, LeavesATappableStandIn) {
    harness::TempDir dir;
    damagedCopy(dir.path(), {"btn_play.png", Damage::Missing, true});
    const harness::RunResult run =
        harness::runHeadless("wait 12.8\ndump -\n", {"--assets", dir.path().string()});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const Json button = harness::findNode(harness::lastDump(run.out), "playButton");
    ASSERT_TRUE(button.is_object());
    ASSERT_TRUE(button["box"].is_array());
    const Json& box = button["box"];
    EXPECT_GT(box[2].get<double>() - box[0].get<double>(), 8);
    EXPECT_GT(box[3].get<double>() - box[1].get<double>(), 8);
    EXPECT_GT(button["opacity"].get<int>(), 0);
}

// The loading screen decodes the pictures and sounds of later scenes ahead,
// the first of them (by name) at once: damaged ones are left for their first
// use to report, so a run that never shows them is not ended by them.
TEST(DamagedLaterAsset, IsNotReportedBeforeItIsUsed) {
    for (const Case& c :
         {Case{"Du_Earings_1.png", Damage::Noise, true}, Case{"Blush.mp3", Damage::Noise, true},
          Case{"Blush.mp3", Damage::FlippedByte, true}}) {
        SCOPED_TRACE(caseName(c));
        harness::TempDir dir;
        damagedCopy(dir.path(), c);
        const harness::RunResult run =
            harness::runHeadless(kJourney, {"--assets", dir.path().string(), "--strict-assets"});
        EXPECT_EQ(run.exitCode, 0) << run.err;
        EXPECT_EQ(run.err, "");
    }
}

// A strict-assets stop inside a toolbar item's callback (its click sound is
// missing) ends the run with exit code 3, and the item the callback held is let
// go: the leak checker of the sanitizer build finds nothing left.
class StrictStopInACallback : public ::testing::Test {
protected:
    void SetUp() override { damagedCopy(dir.path(), {"Earings.mp3", Damage::Missing, true}); }
    harness::TempDir dir;
};

eng::Node* nodeNamed(eng::Node* root, const std::string& name) {
    if (root->getName() == name) return root;
    for (eng::Node* child : root->getChildren()) {
        if (eng::Node* found = nodeNamed(child, name)) return found;
    }
    return nullptr;
}

const char kToSpa[] = "wait 12.8\ntap 490 375\nwait 2\n";
const char kUnfoldTheToolbar[] = "tap 84 762\nwait 1\n";

TEST_F(StrictStopInACallback, LetsGoOfTheItemItHeld) {
    headless::Options options = harness::testOptions();
    options.assetsDir = dir.path().string();
    options.strictAssets = true;
    headless::Runner runner(options);
    ASSERT_EQ(harness::runScript(runner, kToSpa), 0);
    eng::Node* item = nodeNamed(eng::director().getRunningScene(), "menuItem");
    ASSERT_NE(item, nullptr);
    const int held = item->referenceCount();
    std::string error;
    EXPECT_EQ(harness::runScript(runner, kUnfoldTheToolbar, &error), 3);
    EXPECT_NE(error.find("Earings.mp3"), std::string::npos) << error;
    EXPECT_EQ(item->referenceCount(), held) << "the callback's hold on the item was never let go";
}

TEST_F(StrictStopInACallback, EndsWithExitCodeThree) {
    const harness::RunResult run = harness::runHeadless(std::string(kToSpa) + kUnfoldTheToolbar + "dump -\n",
                                                        {"--assets", dir.path().string(), "--strict-assets"});
    EXPECT_EQ(run.exitCode, 3) << run.err;
    EXPECT_EQ(run.err, "glimmer: asset error: Earings.mp3: sound file not found\n");
}

// The same for a scheduled call inside a sequence, repeated: each layer that
// holds itself for the call lets go as the stop passes through it.
TEST(StrictStopInAnAction, LetsGoOfEveryActionOnTheWay) {
    auto runner = harness::launched();
    eng::Node* node = eng::Node::create();
    runner->runningLayer()->addChild(node);
    eng::CallFunc* call =
        eng::CallFunc::create([] { throw eng::AssetError("Blush.mp3", "sound file not found"); });
    eng::Sequence* sequence = eng::Sequence::create({eng::DelayTime::create(0.01f), call});
    eng::RepeatForever* forever = eng::RepeatForever::create(sequence);
    node->runAction(forever);
    const int callHeld = call->referenceCount(), sequenceHeld = sequence->referenceCount(),
              foreverHeld = forever->referenceCount();
    EXPECT_THROW(runner->frames(2), eng::AssetError);
    EXPECT_EQ(call->referenceCount(), callHeld);
    EXPECT_EQ(sequence->referenceCount(), sequenceHeld);
    EXPECT_EQ(forever->referenceCount(), foreverHeld);
}

}  // namespace
