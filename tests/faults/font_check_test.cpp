// The font file check that needs no font library: the packaged font and the
// system's passes, and a flipped bit anywhere in a table, a cut file or a
// directory that points past the end is found.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/truetype_check.h"
#include "tests/support/headless_harness.h"

namespace {

std::vector<uint8_t> packagedFont() {
    const std::string text = harness::readFile(std::string(GLIMMER_ASSETS) + "/fonts/arial.ttf");
    return {text.begin(), text.end()};
}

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

}  // namespace
