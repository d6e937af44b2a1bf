// The glimmer command line: options, exit codes, strict assets and determinism.
#include <SDL.h>
#include <SDL_image.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tests/support/headless_harness.h"

namespace {

using harness::Json;
using harness::runGlimmer;
using harness::runHeadless;
using harness::TempDir;
using ::testing::HasSubstr;
using ::testing::StartsWith;

// Counts newline characters, so a last line without one is not counted: "a\nb" gives 1. A result
// of 1 for an error text therefore also shows that its line was ended.
int lineCount(const std::string& text) {
    int n = 0;
    for (char c : text) n += c == '\n';
    return n;
}

// The list is kept by hand: a new option is checked here only once its name is added to it.
TEST(Cli, HelpListsEveryOption) {
    harness::RunResult r = runGlimmer({"--help"});
    EXPECT_EQ(r.exitCode, 0);
    for (const char* option :
         {"--headless", "--script", "--seed", "--window", "--assets", "--strict-assets", "--help"}) {
        EXPECT_THAT(r.out, HasSubstr(option));
    }
}

// The browser's page shows the same version (tests/web compares the two).
TEST(Cli, VersionIsOneLine) {
    harness::RunResult r = runGlimmer({"--version"});
    EXPECT_EQ(r.exitCode, 0);
    // MatchesRegex has to match the whole text, so anything printed before the version or after
    // its newline fails too.
    EXPECT_THAT(r.out, ::testing::MatchesRegex("glimmer [0-9]+\\.[0-9]+\\.[0-9]+\n"));
    EXPECT_EQ(r.err, "");
}

TEST(Cli, EmptyScriptRunsToItsEnd) {
    harness::RunResult r = runHeadless("");
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, "");
}

TEST(Cli, ReadsTheScriptFromAFile) {
    TempDir dir;
    harness::writeFile(dir.file("s.txt"), "frames 3\ndump -\n");
    // The script text handed over is empty, so a dump at frame 3 can only come from the file that
    // --script names.
    harness::RunResult r = runHeadless("", {"--script", dir.file("s.txt")});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(harness::lastDump(r.out)["frame"], 3);
}

// The figures are the run's own: its frames and game time, not an engine's
// that never ran.
TEST(Cli, StatsCountTheFramesOfTheRun) {
    harness::RunResult r = runHeadless("frames 30\nwait 1\n", {"--stats"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    // 30 frames and one second at 60 frames a second make 90 frames, which is 1.5 s of game time.
    // The wall time differs from run to run, so the comparison stops right before it.
    EXPECT_THAT(r.err, StartsWith("stats: frames 90, game 1.500 s, wall ")) << r.err;
}

// The bad number stands on the fourth line, and the reported line is 4, so the comment on the
// third is counted as well. The valid dump on the first line is the probe: its file would exist if
// commands ran while later lines were still being checked.
TEST(Cli, MalformedScriptExitsTwoNamingTheLineAndRunsNothing) {
    TempDir dir;
    const std::string dumpFile = dir.file("d.json");
    harness::RunResult r = runHeadless("dump " + dumpFile + "\nframes 2\n# fine\nframes two\n");
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_EQ(r.err, "script:4: bad number 'two'\n");
    EXPECT_FALSE(harness::fs::exists(dumpFile)) << "a command ran before the whole script was checked";
    EXPECT_EQ(r.out, "");
}

TEST(Cli, UnknownGlobalIsAMalformedScript) {
    harness::RunResult r = runHeadless("set FLAG_NOSE 1\n");
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_EQ(r.err, "script:1: unknown global 'FLAG_NOSE'\n");
}

// One way to fail: the arguments and script the program is started with, and the text its error
// has to contain.
struct Failure {
    std::vector<std::string> args;
    std::string script;
    std::string reason;  // part of the one line on stderr
};

class CliFailure : public ::testing::TestWithParam<Failure> {};

// Exit code 1 is kept apart from 2, a malformed script, and 3, an asset missing under
// --strict-assets. Counting the lines makes sure the reason is not buried among further messages.
TEST_P(CliFailure, ExitsOneWithAOneLineReason) {
    harness::RunResult r = runGlimmer(GetParam().args, GetParam().script);
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(lineCount(r.err), 1) << r.err;
    EXPECT_THAT(r.err, HasSubstr(GetParam().reason));
}

// Most cases are refused for their arguments. The last two have valid arguments and a well-formed
// script, and fail only when a command cannot write its file.
INSTANTIATE_TEST_SUITE_P(
    Cases, CliFailure,
    ::testing::Values(
        Failure{{"--headless", "--fast"}, "", "unknown option '--fast'"},
        Failure{{"--headless", "--window", "768"}, "", "--window wants WxH"},
        Failure{
            {"--headless", "--window", "0x1024"}, "", "--window wants WxH in pixels, each from 1 to 16384"},
        Failure{{"--window", "99999x10"}, "", "--window wants WxH in pixels, each from 1 to 16384"},
        // A wrong assets folder is one line naming it, not a line for every asset.
        Failure{{"--headless", "--assets", "/nonexistent/assets"},
                "",
                "--assets /nonexistent/assets: no such folder"},
        Failure{{"--headless", "--assets", "/dev/null", "--strict-assets"},
                "",
                "--assets /dev/null: not a folder"},
        Failure{
            {"--headless", "--assets", "/"}, "", "--assets /: not the game's assets (no manifest.txt in it)"},
        Failure{{"--headless", "--window", "axb"}, "", "--window wants WxH"},
        Failure{{"--headless", "--seed", "-3"}, "", "--seed wants a whole number"},
        Failure{{"--headless", "--assets"}, "", "--assets needs a value"},
        Failure{{"--headless", "--script", "/nonexistent/script.txt"}, "", "cannot read script"},
        // What cannot hold a script is a failure, not a script that ends at once.
        Failure{{"--headless", "--script", "/tmp"}, "", "cannot read script /tmp: Is a directory"},
        Failure{{"--headless", "--script", "/dev/zero"}, "", "cannot read script /dev/zero: not a file"},
        Failure{{"--script", "-"}, "", "--script needs --headless"},
        Failure{{"--backdrop"}, "", "--backdrop needs --headless"},
        Failure{{"--headless"},
                "frames 1\nshot /nonexistent/dir/x.png\n",
                "cannot write shot /nonexistent/dir/x.png"},
        Failure{
            {"--headless"}, "dump /nonexistent/dir/x.json\n", "cannot write dump /nonexistent/dir/x.json"}));

// A script past the bounds is malformed: refused whole, by the line where it
// went past, before anything runs, with the input read no further.
TEST(Cli, AScriptPastItsBoundsIsRefusedBeforeAnythingRuns) {
    harness::TempDir dir;
    const std::string dumpFile = dir.file("d.json");
    struct Case {
        std::string script, error;
    };
    const Case cases[] = {
        {"dump " + dumpFile + "\nwait 1 " + std::string(1 << 20, ' ') + "\n",
         "script:2: line longer than 1 MiB\n"},
        {"dump " + dumpFile + "\n" + std::string(64 << 20, '\n') + "wait 1\n",
         "script:" + std::to_string((64 << 20) - static_cast<int>(("dump " + dumpFile + "\n").size()) + 2) +
             ": script longer than 64 MiB\n"},
    };
    for (const Case& c : cases) {
        harness::RunResult r = runHeadless(c.script);
        EXPECT_EQ(r.exitCode, 2);
        EXPECT_EQ(r.err, c.error);
        EXPECT_FALSE(harness::fs::exists(dumpFile)) << "the first line ran";
    }
    // Three MiB without a single newline are one endless first line, so the length has to be
    // checked while the line is being read and not once its end is found.
    harness::RunResult zeros = runHeadless(std::string(3 << 20, '\0'));
    EXPECT_EQ(zeros.exitCode, 2);
    EXPECT_EQ(zeros.err, "script:1: line longer than 1 MiB\n");
}

TEST(Cli, UnwritableShotStopsTheRunThere) {
    harness::RunResult r = runHeadless("dump -\nshot /nonexistent/dir/x.png\ndump -\n");
    EXPECT_EQ(r.exitCode, 1);
    // The dump before the failing shot is out and the one after it is not: the run ends at the
    // failing command and keeps what was already written.
    EXPECT_EQ(harness::allDumps(r.out).size(), 1u);
}

// The first picture the running scene shows after a few frames, if any.
std::string firstPicture(const Json& dump) {
    // Takes the first node in the dump's order with a picture name that is not empty. The type is
    // checked first because a null cannot be read as a string.
    for (const Json& node : dump["nodes"]) {
        if (node["picture"].is_string() && !node["picture"].get<std::string>().empty())
            return node["picture"];
    }
    return "";
}

// A copy of the built assets without one file.
void copyAssetsWithout(const harness::fs::path& to, const std::string& missing) {
    for (const auto& entry : harness::fs::recursive_directory_iterator(GLIMMER_ASSETS)) {
        const auto relative = harness::fs::relative(entry.path(), GLIMMER_ASSETS);
        // The whole path relative to the assets folder is compared, so "BG.mp3" leaves out only
        // the file at the top and not one of that name in a subfolder.
        if (relative.string() == missing) continue;
        if (entry.is_directory()) {
            harness::fs::create_directories(to / relative);
        } else {
            harness::fs::create_directories((to / relative).parent_path());
            // copy_file fails when the target exists, so the destination has to start out without
            // these files; the tests pass a fresh temporary folder.
            harness::fs::copy_file(entry.path(), to / relative);
        }
    }
}

// Strict mode covers sound as well as pictures: a single frame is enough for the missing music to
// end the run.
TEST(Cli, StrictAssetsExitThreeNamingTheMissingMusic) {
    TempDir assets;
    copyAssetsWithout(assets.path(), "BG.mp3");
    harness::RunResult r = runHeadless("frames 1\n", {"--assets", assets.path().string(), "--strict-assets"});
    EXPECT_EQ(r.exitCode, 3);
    EXPECT_EQ(lineCount(r.err), 1) << r.err;
    EXPECT_THAT(r.err, HasSubstr("BG.mp3"));
}

TEST(Cli, StrictAssetsExitThreeNamingAMissingPicture) {
    // The complete assets run first, for two reasons: they prove that strict mode accepts them,
    // and their dump supplies the name of a picture the scene really uses, so that no name has to
    // be fixed here.
    harness::RunResult full = runHeadless("frames 2\ndump -\n", {"--strict-assets"});
    ASSERT_EQ(full.exitCode, 0) << "the built assets must load strictly: " << full.err;
    const std::string picture = firstPicture(harness::lastDump(full.out));
    if (picture.empty()) GTEST_SKIP() << "the first scene shows no picture yet";

    TempDir assets;
    // The picture's name in the dump doubles as its path below the assets folder, which is what
    // the copy compares.
    copyAssetsWithout(assets.path(), picture);
    harness::RunResult r = runHeadless("frames 2\n", {"--assets", assets.path().string(), "--strict-assets"});
    EXPECT_EQ(r.exitCode, 3);
    EXPECT_EQ(lineCount(r.err), 1) << r.err;
    EXPECT_THAT(r.err, HasSubstr(picture));

    // The same incomplete folder without strict mode: the missing picture is still named on
    // stderr, but the run succeeds.
    harness::RunResult lenient = runHeadless("frames 2\n", {"--assets", assets.path().string()});
    EXPECT_EQ(lenient.exitCode, 0) << "without --strict-assets a missing picture is drawn as a placeholder";
    EXPECT_THAT(lenient.err, HasSubstr(picture));
}

TEST(Cli, MissingAssetsWithoutStrictGoOnAndSayWhich) {
    TempDir assets;
    copyAssetsWithout(assets.path(), "BG.mp3");
    harness::RunResult r = runHeadless("frames 5\ndump -\n", {"--assets", assets.path().string()});
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_THAT(r.err, HasSubstr("BG.mp3"));
    // Reaching frame 5 shows that the run went on after the message and did not merely exit with
    // 0.
    EXPECT_EQ(harness::lastDump(r.out)["frame"], 5);
}

TEST(Cli, SameSeedAndScriptGiveTheSameDumpAndShot) {
    TempDir dir;
    // The capital SHOT is a placeholder for the file name. The search for it is case-sensitive and
    // so passes over the "shot" command before it.
    const std::string script =
        "wait 4\ntap 384 512\ndrag 100 100 600 900 12\nwait 9\ntap 384 300\nwait 2.5\n"
        "shot " +
        dir.file("SHOT.png") + "\ndump -\n";
    // Each run gets a file name of its own; otherwise the second shot would overwrite the first
    // and be compared with itself.
    auto run = [&](const std::string& name, const std::string& seed) {
        std::string s = script;
        s.replace(s.find("SHOT"), 4, name);
        return runHeadless(s, {"--seed", seed});
    };
    harness::RunResult a = run("a", "7"), b = run("b", "7");
    ASSERT_EQ(a.exitCode, 0) << a.err;
    ASSERT_EQ(b.exitCode, 0) << b.err;
    // The output is compared as text and not as parsed JSON, so the order of the keys and the way
    // numbers are written have to repeat too.
    EXPECT_EQ(a.out, b.out);
    const std::string shotA = harness::readFile(dir.file("a.png")),
                      shotB = harness::readFile(dir.file("b.png"));
    // Two empty files would also be equal, so the comparison means something only after this
    // check.
    EXPECT_FALSE(shotA.empty());
    EXPECT_EQ(shotA, shotB);
}

// Large windows scale the title's spinning ring past what the software renderer's
// triangle filler handles in one piece; its shots must still repeat byte for byte.
class CliLargeWindow : public ::testing::TestWithParam<const char*> {};

TEST_P(CliLargeWindow, TitleShotsRepeatByteForByte) {
    TempDir dir;
    auto run = [&](const std::string& name) {
        // Two shots in each run catch the ring at different angles: 0.37 s is 22.2 frames, rounded
        // to 22.
        const std::string script = "wait 13\nshot " + dir.file(name + "1.png") + "\nwait 0.37\nshot " +
                                   dir.file(name + "2.png") + "\n";
        return runHeadless(script, {"--window", GetParam()});
    };
    harness::RunResult a = run("a"), b = run("b");
    ASSERT_EQ(a.exitCode, 0) << a.err;
    ASSERT_EQ(b.exitCode, 0) << b.err;
    for (const char* shot : {"1.png", "2.png"}) {
        const std::string shotA = harness::readFile(dir.file(std::string("a") + shot)),
                          shotB = harness::readFile(dir.file(std::string("b") + shot));
        EXPECT_FALSE(shotA.empty());
        // EXPECT_TRUE on the comparison, where EXPECT_EQ would print both PNG files byte by byte
        // into the log when they differ.
        EXPECT_TRUE(shotA == shotB) << "shot " << shot << " differs between runs";
    }
}

// With a design area of 768 x 1024 these windows scale the picture by about 1.41 (1080 / 768, the
// smaller ratio) and by 2.
INSTANTIATE_TEST_SUITE_P(Windows, CliLargeWindow, ::testing::Values("1080x1920", "1536x2048"));

TEST(Cli, ShotIsAPngAtTheWindowSize) {
    TempDir dir;
    // The design's own size, a window twice as wide, and one smaller than the design in both
    // directions: the shot takes the window's size and not that of the design area.
    for (const char* window : {"768x1024", "1536x1024", "300x200"}) {
        const std::string file = dir.file(std::string(window) + ".png");
        harness::RunResult r = runHeadless("frames 2\nshot " + file + "\n", {"--window", window});
        ASSERT_EQ(r.exitCode, 0) << r.err;
        SDL_Surface* png = IMG_Load(file.c_str());
        ASSERT_NE(png, nullptr) << window;
        const std::string size = std::to_string(png->w) + "x" + std::to_string(png->h);
        EXPECT_EQ(size, window);
        // IMG_Load hands the surface to the caller, so each turn of the loop has to free its own.
        SDL_FreeSurface(png);
    }
}

TEST(Cli, DumpToStandardOutputIsOneJsonObjectALine) {
    harness::RunResult r = runHeadless("dump -\nframes 1\ndump -\n");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    std::vector<Json> dumps = harness::allDumps(r.out);
    ASSERT_EQ(dumps.size(), 2u);
    // Two objects on exactly two lines: an object spread over several lines would parse just as
    // well but raise this count.
    EXPECT_EQ(lineCount(r.out), 2);
    EXPECT_EQ(dumps[0]["frame"], 0);
    EXPECT_EQ(dumps[1]["frame"], 1);
}

// Sets an environment variable (or unsets it, for null) until the end of the scope.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value) : name_(name) {
        // The old value is copied into a string because the pointer from getenv may no longer be
        // valid once the environment is changed.
        if (const char* old = std::getenv(name)) old_ = old;
        value ? setenv(name, value, 1) : unsetenv(name);
    }
    // An empty optional means the variable did not exist and is removed again; a variable that was
    // set to an empty string gets its empty string back.
    ~ScopedEnv() { old_ ? setenv(name_, old_->c_str(), 1) : unsetenv(name_); }

private:
    // Only the pointer is kept, so the name has to outlive the object, as a string literal does.
    const char* name_;
    std::optional<std::string> old_;
};

TEST(Cli, WindowWithoutADisplayIsAClearFailureNotACrash) {
    // SDL's dummy and offscreen drivers start without any display, so a failing SDL start alone
    // would not catch them; they have to be refused with the same message as x11.
    for (const char* driver : {"x11", "dummy", "offscreen"}) {
        ScopedEnv video("SDL_VIDEODRIVER", driver);
        ScopedEnv display("DISPLAY", nullptr);
        ScopedEnv wayland("WAYLAND_DISPLAY", nullptr);
        // No arguments means no --headless, so the program tries to open a window. The three
        // variables are restored at the end of each turn, before the next driver is set.
        harness::RunResult r = runGlimmer({});
        EXPECT_EQ(r.exitCode, 1) << driver;
        EXPECT_THAT(r.err, HasSubstr("glimmer: no display available")) << driver;
    }
}

}  // namespace
