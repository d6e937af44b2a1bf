// Every input the fuzzers found a fault with, run through the same path again:
// data/fuzz-regressions/<target>/ holds them, one file each.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "hosts/headless/runner.h"
#include "hosts/headless/script.h"
#include "platform/engine/particles/particles.h"
#include "platform/sdl/sdl_audio_device.h"
#include "platform/sdl/sdl_media_decoder.h"

namespace {

namespace fs = std::filesystem;

// Replays stored inputs through the picture, font, sound, script and particle parsers, where
// either a refusal or a consistent result passes. Each test lists its target's directory with
// inputsOf, loads each file whole with bytesOf and checks what comes back. The sound inputs run in
// a child process that reports through its exit code alone, while the other tests use ordinary
// expectations in this process.
std::vector<uint8_t> bytesOf(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A directory that does not exist gives an empty list, not an exception, so a caller that needs
// inputs has to check for that. Directory iteration has no set order; sorting makes the runs
// repeatable.
std::vector<fs::path> inputsOf(const std::string& target) {
    std::vector<fs::path> inputs;
    const fs::path dir = fs::path(GLIMMER_TEST_DATA) / "fuzz-regressions" / target;
    if (fs::exists(dir)) {
        for (const fs::directory_entry& e : fs::directory_iterator(dir)) inputs.push_back(e.path());
    }
    std::sort(inputs.begin(), inputs.end());
    return inputs;
}

size_t pixelBytes(const eng::Image& image) {
    return static_cast<size_t>(image.width) * static_cast<size_t>(image.height) * 4;
}

TEST(FuzzRegressions, PicturesAreDecodedOrRefused) {
    sdl::SdlMediaDecoder decoder;
    const std::vector<fs::path> inputs = inputsOf("image");
    ASSERT_FALSE(inputs.empty());
    for (const fs::path& input : inputs) {
        const std::optional<eng::Image> image = decoder.decodeImage(bytesOf(input));
        if (image) {
            EXPECT_EQ(image->pixels.size(), pixelBytes(*image)) << input;
        }
    }
}

// The font inputs carry the point size, box and alignment in their first four
// bytes, as the fuzzer fed them.
TEST(FuzzRegressions, FontsRenderBoundedTextOrNone) {
    sdl::SdlMediaDecoder decoder;
    const std::vector<fs::path> inputs = inputsOf("font");
    ASSERT_FALSE(inputs.empty());
    for (const fs::path& input : inputs) {
        const std::vector<uint8_t> data = bytesOf(input);
        ASSERT_GE(data.size(), 4u) << input;
        // The size assertion above must come first: with fewer than four bytes, begin() + 4 would
        // pass the end.
        const std::vector<uint8_t> font(data.begin() + 4, data.end());
        for (const char* text : {"0  %", "99 %", "Glimmer\nline two"}) {
            // The remainder keeps the point size within 1 to 96: a first byte of 200 gives 200 %
            // 96 = 8, so size 9.
            const std::optional<eng::Image> image = decoder.renderText(
                font, 1 + data[0] % 96, text, 0, 0, eng::TextAlign::Left, eng::TextVAlign::Top);
            if (!image) continue;
            EXPECT_LE(image->width, 8192) << input;
            EXPECT_LE(image->height, 8192) << input;
            EXPECT_EQ(image->pixels.size(), pixelBytes(*image)) << input;
        }
    }
}

void loadEverySound() {
    int failures = 0;
    {
        // The inner block ends the device's life before std::exit, which does not destroy local
        // objects.
        sdl::SdlAudioDevice audio("dummy");
        int n = 0;
        for (const fs::path& input : inputsOf("sound")) {
            const std::vector<uint8_t> bytes = bytesOf(input);
            const std::string name = "input" + std::to_string(++n) + ".mp3";
            double seconds = -1;
            // Starting from -1 exposes a load that succeeds without setting a length, and the
            // negated comparison also catches NaN, which "seconds < 0" would let through.
            if (audio.loadEffect(name, bytes, &seconds) && !(seconds >= 0)) {
                std::fprintf(stderr, "%s: a length of %f s\n", input.c_str(), seconds);
                ++failures;
            }
            if (audio.playMusic(name, bytes, true)) audio.stopMusic();
        }
    }
    // A failed expectation in the child would not reach the parent, so the exit code carries the
    // result. An empty input list counts as failure too.
    std::exit(failures == 0 && !inputsOf("sound").empty() ? 0 : 1);
}

// In a process of its own: the mixer, once open, is shared by the process.
TEST(FuzzRegressions, SoundsAreLoadedOrRefused) {
    // This style runs the test binary afresh for the child instead of continuing from a bare fork.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(loadEverySound(), ::testing::ExitedWithCode(0), "");
}

TEST(FuzzRegressions, ScriptsParseOrNameTheirLine) {
    for (const fs::path& input : inputsOf("script")) {
        const std::vector<uint8_t> bytes = bytesOf(input);
        std::istringstream in(std::string(bytes.begin(), bytes.end()));
        std::vector<headless::Command> commands;
        std::string error;
        if (!headless::parseScript(in, &commands, &error)) {
            // Searching backwards from position 0 can match only at the start, so this is a prefix
            // test.
            EXPECT_EQ(error.rfind("script:", 0), 0u) << input;
            continue;
        }
        for (const headless::Command& c : commands) {
            if (c.name == "wait" || c.name == "frames") {
                // at(0) throws if the parser accepted the command without its number, which fails
                // the test instead of reading past the end.
                EXPECT_GE(c.numbers.at(0), 0) << input;
            }
        }
    }
}

TEST(FuzzRegressions, ParticleListsParseOrGiveAReason) {
    for (const fs::path& input : inputsOf("plist")) {
        const std::vector<uint8_t> bytes = bytesOf(input);
        std::string error;
        if (!eng::parseEmitterPlist(std::string(bytes.begin(), bytes.end()), &error)) {
            EXPECT_FALSE(error.empty()) << input;
        }
    }
}

}  // namespace
