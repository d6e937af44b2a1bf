// Sound files of every kind, damaged or odd, and the one verdict the game gives
// each: the table in data/sounds/verdicts.txt, which the browser's tests read
// too. Each file stands in for the music and for a click in a real run, and is
// given to the sound card's device directly to hear what of it plays.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/sdl/sdl_audio_device.h"
#include "tests/support/headless_harness.h"

// A sanitizer's shadow memory and quarantine make the game's peak memory no
// measure of its own.
#if defined(__SANITIZE_ADDRESS__)
#define GLIMMER_FAULTS_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define GLIMMER_FAULTS_ASAN 1
#endif
#endif

namespace {

namespace fs = std::filesystem;

struct Verdict {
    std::string file, verdict, words;
};

std::string trimmed(const std::string& s) {
    const size_t from = s.find_first_not_of(' '), to = s.find_last_not_of(' ');
    return from == std::string::npos ? "" : s.substr(from, to - from + 1);
}

std::vector<Verdict> verdicts() {
    std::ifstream in(std::string(GLIMMER_TEST_DATA) + "/sounds/verdicts.txt");
    std::vector<Verdict> rows;
    for (std::string line; std::getline(in, line);) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream fields(line);
        Verdict v;
        std::getline(fields, v.file, '|');
        std::getline(fields, v.verdict, '|');
        std::getline(fields, v.words);
        rows.push_back({trimmed(v.file), trimmed(v.verdict), trimmed(v.words)});
    }
    return rows;
}

std::vector<uint8_t> fixture(const std::string& file) {
    const std::string text = harness::readFile(std::string(GLIMMER_TEST_DATA) + "/sounds/" + file);
    return {text.begin(), text.end()};
}

// The built assets linked into `dir`, with `asset` replaced by `bytes`.
void assetsWith(const fs::path& dir, const std::string& asset, const std::vector<uint8_t>& bytes) {
    const fs::path source = GLIMMER_ASSETS;
    for (const fs::directory_entry& e : fs::recursive_directory_iterator(source)) {
        const fs::path to = dir / fs::relative(e.path(), source);
        if (e.is_directory()) {
            fs::create_directories(to);
        } else if (fs::relative(e.path(), source) != fs::path(asset)) {
            fs::create_symlink(e.path(), to);
        }
    }
    harness::writeFile((dir / asset).string(), std::string(bytes.begin(), bytes.end()));
}

// Launch (the music starts), the title, its play button (the click), the spa.
const char kJourney[] = "wait 12.8\ntap 490 375\nwait 2\ndump -\n";

TEST(SoundVerdicts, EachFileGetsItsVerdictAsMusicAndAsAnEffect) {
    const std::vector<Verdict> rows = verdicts();
    ASSERT_FALSE(rows.empty());
    sdl::SdlAudioDevice device("dummy");
    ASSERT_TRUE(device.available());
    for (const Verdict& v : rows) {
        SCOPED_TRACE(v.file + " (" + v.verdict + ")");
        const std::vector<uint8_t> bytes = fixture(v.file);
        ASSERT_FALSE(bytes.empty());
        double seconds = 0;
        const bool plays = device.loadEffect("/fixtures/" + v.file, bytes, &seconds);
        EXPECT_EQ(plays, v.verdict != "refused");
        if (plays) {
            EXPECT_GT(seconds, 0.0);
        }

        for (const std::string asset : {"BG.mp3", "Button.mp3"}) {
            SCOPED_TRACE("as " + asset);
            harness::TempDir dir;
            assetsWith(dir.path(), asset, bytes);
            const harness::RunResult loose =
                harness::runHeadless(kJourney, {"--assets", dir.path().string()});
            const harness::RunResult strict =
                harness::runHeadless(kJourney, {"--assets", dir.path().string(), "--strict-assets"});
            EXPECT_EQ(loose.exitCode, 0) << loose.err;
            EXPECT_EQ(harness::lastDump(loose.out)["scene"], "spa_view");
            if (v.verdict == "plays") {
                EXPECT_EQ(loose.err, "");
                EXPECT_EQ(strict.exitCode, 0) << strict.err;
                continue;
            }
            const std::string line = "cannot load asset \"" + asset + "\": ";
            EXPECT_EQ(loose.err.rfind(line, 0), 0u) << loose.err;
            EXPECT_EQ(std::count(loose.err.begin(), loose.err.end(), '\n'), 1) << loose.err;
            EXPECT_NE(loose.err.find(v.words), std::string::npos) << loose.err;
            EXPECT_EQ(strict.exitCode, 3) << strict.err;
            EXPECT_EQ(strict.err.rfind("glimmer: asset error: " + asset + ": ", 0), 0u) << strict.err;
            EXPECT_EQ(std::count(strict.err.begin(), strict.err.end(), '\n'), 1) << strict.err;
        }
    }
}

// Every sound is decoded whole before it plays: a music of an hour and more
// (frames repeated, no tag to give its length) is refused by its length, in
// one line, before anything is decoded.
TEST(SoundVerdicts, AnHourOfMusicIsRefusedWithinBoundedMemory) {
    const std::string frames =
        harness::readFile(std::string(GLIMMER_TEST_DATA) + "/../../../fuzz/corpus/sound/nolametag.mp3");
    ASSERT_FALSE(frames.empty());
    std::vector<uint8_t> music;
    music.reserve(60'000'000 + frames.size());
    while (music.size() < 60'000'000) music.insert(music.end(), frames.begin(), frames.end());
    harness::TempDir dir;
    assetsWith(dir.path(), "BG.mp3", music);
    music = {};
    const harness::RunResult run =
        harness::runHeadless(kJourney, {"--assets", dir.path().string(), "--stats"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const std::string line = "cannot load asset \"BG.mp3\": sound too long (";
    EXPECT_EQ(run.err.rfind(line, 0), 0u) << run.err;
    const size_t at = run.err.find("peak rss ");
    ASSERT_NE(at, std::string::npos) << run.err;
#ifndef GLIMMER_FAULTS_ASAN
    EXPECT_LE(std::stod(run.err.substr(at + 9)), 200.0) << run.err;
#endif
}

}  // namespace
