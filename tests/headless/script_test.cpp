// Parsing headless scripts: what is accepted, and every kind of malformed line.
#include "hosts/headless/script.h"

#include <gtest/gtest.h>

#include <sstream>

#include "hosts/headless/runner.h"
#include "tests/support/headless_harness.h"

namespace {

// Feeds short scripts, held in strings, to the headless script parser and checks what comes back:
// either the list of commands with their names, numbers, text and source lines, or the exact error
// line. The tests reach the parser through one helper, which gathers its verdict, commands and
// message into a single value. Tests that look into the commands assert success first, so a
// refused script prints its error instead of indexing a list that may be too short. Refused
// scripts are compared by message, so the wording and the line number are part of what is fixed
// here.
struct Parsed {
    bool ok;
    std::vector<headless::Command> commands;
    std::string error;
};

Parsed parse(const std::string& script) {
    std::istringstream in(script);
    Parsed p;
    p.ok = headless::parseScript(in, &p.commands, &p.error);
    return p;
}

TEST(ScriptParse, SkipsBlankAndCommentLinesAndKeepsLineNumbers) {
    Parsed p = parse("\n# a comment\n   # indented comment\nwait 1.5\n\t\nframes 3\r\n");
    ASSERT_TRUE(p.ok) << p.error;
    ASSERT_EQ(p.commands.size(), 2u);
    EXPECT_EQ(p.commands[0].name, "wait");
    EXPECT_EQ(p.commands[0].line, 4);
    EXPECT_DOUBLE_EQ(p.commands[0].numbers[0], 1.5);
    EXPECT_EQ(p.commands[1].name, "frames");
    EXPECT_EQ(p.commands[1].line, 6);
}

// A '#' after a blank starts a comment to the end of the line; one inside a
// word is part of it.
TEST(ScriptParse, TakesACommentAtTheEndOfALine) {
    Parsed p = parse("wait 12 # seconds\ntap 490 375\t# play\nshot /tmp/a#b.png # the title\n");
    ASSERT_TRUE(p.ok) << p.error;
    ASSERT_EQ(p.commands.size(), 3u);
    EXPECT_EQ(p.commands[0].numbers, std::vector<double>{12});
    EXPECT_EQ(p.commands[1].numbers, (std::vector<double>{490, 375}));
    EXPECT_EQ(p.commands[2].text, "/tmp/a#b.png");
    // With no blank before the '#', the word stays whole as 2#3 and fails as a number, rather than
    // being read as 2 with a comment behind it.
    EXPECT_EQ(parse("tap 1 2#3").error, "script:1: bad number '2#3'");
}

// The README's example script, as printed there, is a script.
TEST(ScriptParse, TheReadmesExampleRunsAsPrinted) {
    // Cutting at the last "bench/" leaves the repository root with its trailing slash, even when a
    // directory further up is also called bench.
    const std::string journey = GLIMMER_JOURNEY;  // the repository's bench/journey.txt
    std::istringstream readme(harness::readFile(journey.substr(0, journey.rfind("bench/")) + "README.md"));
    std::string example;
    bool inside = false;
    for (std::string line; std::getline(readme, line);) {
        // The block is found by its first command behind a four-space indent. That same line then
        // passes the two checks below, so it is collected as well.
        if (!inside && line.rfind("    wait 12 ", 0) == 0) inside = true;
        // The first line without the indent ends the block, and so does an empty line.
        if (inside && line.rfind("    ", 0) != 0) break;
        if (inside) example += line.substr(4) + "\n";
    }
    // Had the opening line not been found, the example would be empty; this stops with a clear
    // message before such a script is parsed.
    ASSERT_NE(example.find("dump -"), std::string::npos) << "the example is not where it was:\n" << example;
    const Parsed p = parse(example);
    EXPECT_TRUE(p.ok) << p.error;
    EXPECT_EQ(p.commands.size(), 6u);
}

TEST(ScriptParse, ReadsEveryCommandWithItsArguments) {
    // The finger is optional, so down, cancel and tap leave it out here while move, up and drag
    // give it as their last number.
    Parsed p = parse(
        "wait 0.25\nframes 10\ndown 1 2\nmove 3.5 -4 1\nup 5 6 2\ncancel 7 8\ntap .5 +9\n"
        "drag 10 20 30 40 5 3\nbackground\nforeground\nset levelNo -2\nshot out dir/my shot.png\ndump -\n");
    ASSERT_TRUE(p.ok) << p.error;
    ASSERT_EQ(p.commands.size(), 13u);
    EXPECT_EQ(p.commands[3].numbers, (std::vector<double>{3.5, -4, 1}));
    // A number may start with a point or a plus sign: .5 and +9 give 0.5 and 9.
    EXPECT_EQ(p.commands[6].numbers, (std::vector<double>{0.5, 9}));
    EXPECT_EQ(p.commands[7].numbers, (std::vector<double>{10, 20, 30, 40, 5, 3}));
    EXPECT_TRUE(p.commands[8].numbers.empty());
    EXPECT_EQ(p.commands[10].text, "levelNo");
    // Of the two arguments of set, the name goes into text and only the value into numbers, which
    // therefore holds one entry.
    EXPECT_EQ(p.commands[10].numbers, (std::vector<double>{-2}));
    EXPECT_EQ(p.commands[11].text, "out dir/my shot.png");  // a file name may hold spaces
    EXPECT_EQ(p.commands[12].text, "-");
}

TEST(ScriptParse, AcceptsEveryGlobalByName) {
    for (const char* name : {"MUSIC", "levelNo", "FLAG_EYES", "FLAG_EYELINER", "FLAG_EYEBROW", "FLAG_BLUSH",
                             "FLAG_LIPS", "FLAG_EYESHADOW", "FLAG_HAIR", "FLAG_EARING"}) {
        EXPECT_TRUE(parse(std::string("set ") + name + " 1").ok) << name;
    }
}

// A script and the whole error line it must give. Both point at string literals, so the cases can
// be copied freely.
struct Malformed {
    const char* script;
    const char* error;
};

class ScriptParseMalformed : public ::testing::TestWithParam<Malformed> {};

TEST_P(ScriptParseMalformed, NamesTheLineAndTheReason) {
    Parsed p = parse(GetParam().script);
    EXPECT_FALSE(p.ok);
    EXPECT_EQ(p.error, GetParam().error);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ScriptParseMalformed,
    ::testing::Values(Malformed{"wait 1\njump 3 4\n", "script:2: unknown command 'jump'"},
                      Malformed{"Wait 1", "script:1: unknown command 'Wait'"},
                      Malformed{"wait", "script:1: wait takes 1 argument, got 0"},
                      Malformed{"wait 1 2", "script:1: wait takes 1 argument, got 2"},
                      Malformed{"\n\ntap 1", "script:3: tap takes 2 or 3 arguments, got 1"},
                      Malformed{"drag 1 2 3 4", "script:1: drag takes 5 or 6 arguments, got 4"},
                      Malformed{"background now", "script:1: background takes 0 arguments, got 1"},
                      Malformed{"set MUSIC", "script:1: set takes 2 arguments, got 1"},
                      Malformed{"shot", "script:1: shot takes 1 argument, got 0"},
                      Malformed{"dump   ", "script:1: dump takes 1 argument, got 0"},
                      Malformed{"wait x", "script:1: bad number 'x'"},
                      Malformed{"tap 1e3 4", "script:1: bad number '1e3'"},
                      Malformed{"tap 1..2 4", "script:1: bad number '1..2'"},
                      Malformed{"tap nan 4", "script:1: bad number 'nan'"},
                      Malformed{"tap - 4", "script:1: bad number '-'"},
                      Malformed{"frames -1", "script:1: negative frame count"},
                      Malformed{"wait -0.5", "script:1: negative time"},
                      Malformed{"wait -0.0000000001", "script:1: negative time"},
                      Malformed{"drag 1 2 3 4 -2", "script:1: negative step count"},
                      Malformed{"drag 1 2 3 4 2.5", "script:1: a step count must be a whole number, got 2.5"},
                      Malformed{"frames 1.5", "script:1: a frame count must be a whole number, got 1.5"},
                      Malformed{"tap 1 2 0.5", "script:1: a finger must be a whole number, got 0.5"},
                      Malformed{"tap 1 2 -1", "script:1: bad finger -1"},
                      Malformed{"set nothing 1", "script:1: unknown global 'nothing'"},
                      Malformed{"set MUSIC on", "script:1: bad number 'on'"},
                      Malformed{"set MUSIC 0.5", "script:1: a value must be a whole number, got 0.5"},
                      Malformed{"set MUSIC 99999999999", "script:1: value out of range: 99999999999"},
                      // Larger than any float: it would reach the game as infinity.
                      Malformed{"tap 999999999999999999999999999999999999999999999 4",
                                "script:1: coordinate too large: 9999999999999999999999999999999999999999..."
                                " (45 characters)"},
                      Malformed{"drag 1 2 3 -1000000000.5 4",
                                "script:1: coordinate too large: -1000000000.5"},
                      Malformed{"move 1 1e39", "script:1: bad number '1e39'"}));

TEST(ScriptParse, TakesCoordinatesFarOffTheScreen) {
    // The bound itself is allowed: one thousand million is accepted on either side of zero, while
    // -1000000000.5 is refused among the malformed cases.
    Parsed p = parse("tap -1000000000 1000000000\nmove 0.0001 -5000.25\n");
    ASSERT_TRUE(p.ok) << p.error;
    EXPECT_EQ(p.commands[0].numbers, (std::vector<double>{-1e9, 1e9}));
}

// Any plain decimal strtod reads, however many digits, within the bounds.
TEST(ScriptParse, TakesDecimalsOfAnyLength) {
    const std::string digits(5000, '5');
    // The second coordinate of tap has 5000 zeros before its only other digit, far below the
    // smallest double. It must be read as zero and not refused as out of range.
    Parsed p = parse("wait 0." + digits + "\ntap 100." + digits + " -0." + std::string(5000, '0') +
                     "1\nframes 000000000000000000000000000000000000000000000000000000000007\n");
    ASSERT_TRUE(p.ok) << p.error.substr(0, 200);
    EXPECT_DOUBLE_EQ(p.commands[0].numbers[0], 0.5555555555555556);
    EXPECT_DOUBLE_EQ(p.commands[1].numbers[0], 100.55555555555556);
    EXPECT_EQ(p.commands[1].numbers[1], 0.0) << "too small to tell from zero";
    EXPECT_EQ(p.commands[2].numbers[0], 7.0);
    // A 1 with 400 zeros is beyond the largest double, about 1.8e308. Only the start of the
    // message is compared, since the quoted word is cut.
    EXPECT_EQ(parse("tap 1" + std::string(400, '0') + " 2").error.rfind("script:1: bad number '1000", 0), 0u)
        << "larger than any double";
}

// Every byte of an error line that is not printable UTF-8 is written out, so
// that it stays one line that a terminal shows as it is; UTF-8 text stays.
TEST(ScriptParse, EscapesEveryByteItQuotesThatIsNotPrintableUtf8) {
    // The scripts are strings with a length because one holds a zero byte, where a plain literal
    // would end. Some literals are split in two because a hex escape takes every hex digit that
    // follows: \x01 and 2 written together would be one escape. Octal escapes stop after three
    // digits, so \3761 is a byte and then a 1. In the expected texts the doubled backslash stands
    // for a real one, as the parser prints it.
    const std::pair<std::string, std::string> cases[] = {
        {"\x1b[2J\x1b[31mwait 1", "script:1: unknown command '\\x1B[2J\\x1B[31mwait'"},
        {std::string("tap 1\0 2", 9), "script:1: bad number '1\\x00'"},
        {"set MUSIC\x7f 1", "script:1: unknown global 'MUSIC\\x7F'"},
        {std::string("wait 1\x01") + "2", "script:1: bad number '1\\x012'"},
        {"wait \377\3761", "script:1: bad number '\\xFF\\xFE1'"},
        {"wait 1\xC2\x9B"
         "2J",
         "script:1: bad number '1\\xC2\\x9B2J'"},                         // a C1 control
        {"wait \xE2\x82", "script:1: bad number '\\xE2\\x82'"},           // a cut sequence
        {"wait \xC0\xAF", "script:1: bad number '\\xC0\\xAF'"},           // overlong '/'
        {"wait \xED\xA0\x80", "script:1: bad number '\\xED\\xA0\\x80'"},  // a surrogate
        {"wait d\xC3\xA9j\xC3\xA0 \xF0\x9F\x8E\x80", "script:1: wait takes 1 argument, got 2"},
        {"wait \xC3\xA9\xF0\x9F\x8E\x80", "script:1: bad number '\xC3\xA9\xF0\x9F\x8E\x80'"},
    };
    for (const auto& [script, error] : cases) EXPECT_EQ(parse(script).error, error);
}

// An error line quotes a cut of the offending word, however long the word.
TEST(ScriptParse, CutsAnOffendingWordInItsMessage) {
    const std::string huge(1'000'000, '7');
    // The long word stands in turn as a coordinate, a frame count, a value, a global's name, a
    // command and a finger, so no single check can pass for the others.
    for (const std::string& script : {"tap " + huge + "x 4", "frames " + huge + ".5", "set MUSIC " + huge,
                                      "set " + huge + " 1", huge + " 1 2", "tap 1 2 " + huge}) {
        Parsed p = parse(script);
        EXPECT_FALSE(p.ok);
        EXPECT_LT(p.error.size(), 120u) << p.error.substr(0, 200);
        // The closing "characters)" belongs to the note giving the full length, so finding it
        // shows that the cut was announced and not made silently.
        EXPECT_NE(p.error.find("characters)"), std::string::npos) << p.error.substr(0, 200);
    }
}

}  // namespace
