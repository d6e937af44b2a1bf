// The checks of packaged files that need no decoder: a font's table checksums
// and an MP3's frame checksums and frame walk. The packaged files pass; a flipped
// bit is found wherever it is; a file cut short is told apart from a damaged one.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/devices/sound_check.h"
#include "platform/engine/devices/truetype_check.h"
#include "tests/support/headless_harness.h"

namespace {

std::vector<uint8_t> bytesOf(const std::string& path) {
    const std::string text = harness::readFile(path);
    return {text.begin(), text.end()};
}

std::vector<uint8_t> packagedFont() { return bytesOf(std::string(GLIMMER_ASSETS) + "/fonts/arial.ttf"); }

TEST(FontCheck, PassesAnIntactFont) {
    const std::vector<uint8_t> font = packagedFont();
    ASSERT_GT(font.size(), 1000u);
    std::string reason;
    EXPECT_TRUE(eng::checkTrueTypeTables(font, &reason)) << reason;
}

TEST(FontCheck, FindsAFlippedBitAnywhere) {
    const std::vector<uint8_t> font = packagedFont();
    size_t missed = 0;
    std::string firstMissed;
    // Every 97th byte of the file, one bit each, from the directory to the end.
    for (size_t at = 0; at < font.size(); at += 97) {
        std::vector<uint8_t> damaged = font;
        damaged[at] ^= static_cast<uint8_t>(1u << (at % 8));
        if (eng::checkTrueTypeTables(damaged)) {
            ++missed;
            if (firstMissed.empty()) firstMissed = std::to_string(at);
        }
    }
    EXPECT_EQ(missed, 0u) << "first missed at byte " << firstMissed;
}

TEST(FontCheck, NamesWhatIsWrong) {
    const std::vector<uint8_t> font = packagedFont();
    struct Case {
        std::vector<uint8_t> bytes;
        const char* reason;
    };
    std::vector<uint8_t> middle = font, cut(font.begin(), font.begin() + static_cast<long>(font.size() / 2)),
                         pastEnd = font;
    middle[font.size() / 2] ^= 0x40;
    pastEnd[12 + 8] = 0x7f;  // the first table's offset
    const Case cases[] = {
        {{}, "the file is empty"},
        {{0, 1, 0}, "too short for a font"},
        {std::vector<uint8_t>(64, 'x'), "not a TrueType font"},
        {cut, "runs past the end"},
        {pastEnd, "runs past the end"},
        {middle, "checksum does not match"},
    };
    for (const Case& c : cases) {
        std::string reason;
        EXPECT_FALSE(eng::checkTrueTypeTables(c.bytes, &reason)) << c.reason;
        EXPECT_NE(reason.find(c.reason), std::string::npos) << reason;
    }
}

// --- MP3 -------------------------------------------------------------------------

std::vector<std::string> packagedSounds() {
    std::vector<std::string> found;
    for (const auto& e : harness::fs::directory_iterator(GLIMMER_ASSETS)) {
        if (e.path().extension() == ".mp3") found.push_back(e.path().string());
    }
    return found;
}

TEST(SoundCheck, EveryPackagedSoundIsIntact) {
    const std::vector<std::string> sounds = packagedSounds();
    ASSERT_GT(sounds.size(), 10u);
    for (const std::string& file : sounds) {
        std::string reason;
        EXPECT_EQ(eng::checkMp3Frames(bytesOf(file), &reason), eng::Mp3Frames::Intact)
            << file << ": " << reason;
        EXPECT_TRUE(eng::walkMp3Frames(bytesOf(file), &reason)) << file << ": " << reason;
    }
}

// The frame walk judges what carries no checksum: the packaged sound without
// its tag frame, as another encoder would write it, damaged in several ways.
TEST(SoundCheck, WalksAStreamWithoutATagFrameByFrame) {
    const std::vector<uint8_t> tagged = bytesOf(std::string(GLIMMER_ASSETS) + "/BG.mp3");
    eng::Mp3InfoFrame info;
    ASSERT_EQ(eng::checkMp3Frames(tagged, nullptr, &info), eng::Mp3Frames::Intact);
    const std::vector<uint8_t> plain(tagged.begin() + static_cast<long>(info.length), tagged.end());
    ASSERT_EQ(eng::checkMp3Frames(plain), eng::Mp3Frames::Unchecked);
    const size_t half = plain.size() / 2;
    auto withNoiseFrom = [&](size_t from, size_t length) {
        std::vector<uint8_t> damaged = plain;
        for (size_t i = from; i < from + length; ++i)
            damaged[i] = static_cast<uint8_t>(i * 2654435761u >> 13);
        return damaged;
    };
    std::vector<uint8_t> twice = plain, cut(plain.begin(), plain.begin() + static_cast<long>(half)),
                         junkAtTheEnd = plain, withTags = plain;
    twice.insert(twice.end(), plain.begin(), plain.end());
    junkAtTheEnd.insert(junkAtTheEnd.end(), 300, 0x5A);
    withTags.insert(withTags.begin(), {'I', 'D', '3', 4, 0, 0, 0, 0, 0, 2, 0, 0});
    withTags.insert(withTags.end(), {'T', 'A', 'G', 'x'});
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        bool sound;
    };
    const Case cases[] = {
        {"as it is", plain, true},
        {"twice over", twice, true},
        {"cut in the middle of a frame", cut, true},
        {"between tags", withTags, true},
        {"noise over the second half", withNoiseFrom(half, plain.size() - half), false},
        {"a frame's worth of noise inside", withNoiseFrom(half, 400), false},
        {"junk after the last frame", junkAtTheEnd, false},
        {"nothing", {}, false},
    };
    for (const Case& c : cases) {
        std::string reason;
        EXPECT_EQ(eng::walkMp3Frames(c.bytes, &reason), c.sound) << c.what << ": " << reason;
        if (!c.sound) {
            EXPECT_FALSE(reason.empty()) << c.what;
        }
    }
}

TEST(SoundCheck, FindsAFlippedBitAnywhereAndTellsACutFileApart) {
    const std::vector<uint8_t> sound = bytesOf(std::string(GLIMMER_ASSETS) + "/Button.mp3");
    ASSERT_EQ(eng::checkMp3Frames(sound), eng::Mp3Frames::Intact);
    // Every byte the checksums cover: the first frame up to the tag's end (the
    // zeros after it carry nothing), and the music after it. The header's
    // first bytes decide whether there is a tag at all.
    const size_t tagEnd = std::string(sound.begin(), sound.begin() + 400).find("LAME") + 36;
    size_t music = tagEnd;
    while (music < sound.size() && sound[music] != 0xFF) ++music;
    size_t missed = 0;
    for (size_t at = 4; at < sound.size(); at += 7) {
        if (at >= tagEnd && at < music) continue;
        std::vector<uint8_t> damaged = sound;
        damaged[at] ^= static_cast<uint8_t>(1u << (at % 8));
        if (eng::checkMp3Frames(damaged) != eng::Mp3Frames::Damaged) ++missed;
    }
    EXPECT_EQ(missed, 0u);

    const std::vector<uint8_t> cut(sound.begin(), sound.begin() + static_cast<long>(sound.size() / 2));
    EXPECT_EQ(eng::checkMp3Frames(cut), eng::Mp3Frames::CutShort);
    std::vector<uint8_t> longer = sound;
    longer.insert(longer.end(), {'T', 'A', 'G'});  // a trailing tag is no part of the music
    EXPECT_EQ(eng::checkMp3Frames(longer), eng::Mp3Frames::Intact);
}

TEST(SoundCheck, LeavesWhatCarriesNoChecksumToTheDecoder) {
    EXPECT_EQ(eng::checkMp3Frames({}), eng::Mp3Frames::Unchecked);
    EXPECT_EQ(eng::checkMp3Frames(std::vector<uint8_t>(500, 0x55)), eng::Mp3Frames::Unchecked);
    EXPECT_EQ(eng::checkMp3Frames(
                  bytesOf(std::string(GLIMMER_TEST_DATA) + "/../../../fuzz/corpus/sound/nolametag.mp3")),
              eng::Mp3Frames::Unchecked);
}

}  // namespace
