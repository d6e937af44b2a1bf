// What the platform may lack or get wrong: no sound card, no display for the
// window build, and screens of odd sizes and shapes.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "hosts/headless/runner.h"
#include "platform/engine/engine.h"
#include "platform/sdl/sdl_audio_device.h"
#include "tests/support/headless_harness.h"

namespace {

// --- no sound card ---------------------------------------------------------------

std::vector<std::string> gLogged;
// The sink is handed over as a plain function pointer, which can carry no state, so the lines go
// to a global.
void keepLine(eng::LogLevel, const char*, const std::string& line) { gLogged.push_back(line); }

std::vector<uint8_t> assetBytes(const std::string& name) {
    std::ifstream in(std::string(GLIMMER_ASSETS) + "/" + name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Runs in a process of its own: SDL's audio, once up, stays up for the process.
void playWithoutASoundCard() {
    // Has to come before the device is made, as SDL reads the variable when its audio starts. The
    // 1 replaces a value the caller's environment already has.
    setenv("SDL_AUDIODRIVER", "nonexistent", 1);
    // Set before the device exists, so that what it logs while opening is caught.
    eng::setLogSink(&keepLine);
    int failures = 0;
    auto check = [&](bool ok, const char* what) {
        if (!ok) {
            std::fprintf(stderr, "not so: %s\n", what);
            ++failures;
        }
    };
    {
        // Closed at the end of this scope, before the lines are counted, so a second "silent" line
        // logged on closing would be found as well.
        sdl::SdlAudioDevice audio;
        // The two states differ: without a card the device still decodes and reports lengths, but
        // nothing is heard.
        check(audio.available(), "sounds still decode");
        check(!audio.audible(), "nothing is audible");
        double seconds = 0;
        check(audio.loadEffect("Button.mp3", assetBytes("Button.mp3"), &seconds) && seconds > 0,
              "an effect loads with its length");
        audio.playEffect(1, "Button.mp3", false, 1.0f);
        check(audio.playMusic("BG.mp3", assetBytes("BG.mp3"), true), "the music starts");
        audio.pauseMusic();
        audio.resumeMusic();
        audio.stopEffect(1);
        audio.stopMusic();
    }
    size_t silentLines = 0;
    // Each comparison adds 0 or 1, so a line counts once however often it holds the word.
    for (const std::string& line : gLogged) silentLines += line.find("silent") != std::string::npos;
    check(silentLines == 1, "one line says the game is silent");
    // EXPECT_EXIT matches its pattern against the child's standard error, so the kept lines must
    // be printed there, with the "logged: " the pattern begins with.
    for (const std::string& line : gLogged) std::fprintf(stderr, "logged: %s\n", line.c_str());
    std::exit(failures == 0 ? 0 : 1);
}

TEST(NoSoundCard, TheGameRunsSilentAndSaysSoOnce) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(playWithoutASoundCard(), ::testing::ExitedWithCode(0), "logged: no sound card .*runs silent");
}

// --- no display ----------------------------------------------------------------

// Runs the glimmer binary with some variables set and others removed.
harness::RunResult runWithEnvironment(const std::vector<std::string>& args,
                                      const std::map<std::string, std::string>& set,
                                      const std::vector<std::string>& unset) {
    // Starts from the test's own environment, then removes, then sets. In that order a name in
    // both lists ends up set, which the X11AtAServerThatIsNotThere case relies on for DISPLAY.
    std::map<std::string, std::string> env;
    for (char** e = environ; *e; ++e) {
        const std::string entry = *e;
        const size_t eq = entry.find('=');
        // Splits at the first equals sign only, so "A=b=c" keeps the value "b=c".
        if (eq != std::string::npos) env[entry.substr(0, eq)] = entry.substr(eq + 1);
    }
    for (const std::string& name : unset) env.erase(name);
    for (const auto& [name, value] : set) env[name] = value;
    std::vector<std::string> entries;
    for (const auto& [name, value] : env) entries.push_back(name + "=" + value);
    std::vector<char*> envp;
    // The pointers lead into the strings of entries, so that vector must be complete before this
    // loop and stay untouched until the spawn.
    for (std::string& e : entries) envp.push_back(e.data());
    envp.push_back(nullptr);

    // Output goes to files, not pipes: a child that writes a lot cannot block while the parent
    // sits in waitpid.
    harness::TempDir io;
    const std::string out = io.file("out"), err = io.file("err");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Anything that reads standard input meets its end at once instead of waiting on the terminal.
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    std::vector<std::string> argv = {GLIMMER_BIN};
    argv.insert(argv.end(), args.begin(), args.end());
    std::vector<char*> cargv;
    for (std::string& a : argv) cargv.push_back(a.data());
    cargv.push_back(nullptr);
    harness::RunResult result;
    pid_t pid = 0;
    // posix_spawn returns the error number itself. On failure there is no child to wait for, only
    // the file actions to release.
    if (posix_spawn(&pid, GLIMMER_BIN, &actions, nullptr, cargv.data(), envp.data()) != 0) {
        posix_spawn_file_actions_destroy(&actions);
        result.err = "cannot start glimmer";
        return result;
    }
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    waitpid(pid, &status, 0);
    // An ordinary exit gives 0 to 255, a signal its negated number: signal 11 becomes -11, so a
    // crash cannot pass for exit code 1.
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
    result.out = harness::readFile(out);
    result.err = harness::readFile(err);
    return result;
}

// The name becomes part of the test's name, so it must be unique and hold only letters, digits and
// underscores.
struct NoDisplay {
    const char* name;
    std::map<std::string, std::string> set;
};

class WindowWithoutDisplay : public ::testing::TestWithParam<NoDisplay> {};

TEST_P(WindowWithoutDisplay, SaysSoAndExitsWithOne) {
    // The display libraries leak what they set up before giving up (the game's
    // own leaks are the sanitizer build's headless tests' business).
    std::map<std::string, std::string> env = GetParam().set;
    env["ASAN_OPTIONS"] = "detect_leaks=0";
    // The three variables are removed so that the desktop the tests run on cannot supply a
    // display; those the case sets are put back afterwards.
    const harness::RunResult run =
        runWithEnvironment({}, env, {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"});
    EXPECT_EQ(run.exitCode, 1) << "a negative code is the signal that ended it\n" << run.err;
    // Display libraries may add lines of their own; ours is one, and the last.
    std::vector<std::string> ours;
    std::istringstream lines(run.err);
    for (std::string line; std::getline(lines, line);) {
        // Keeps only lines that begin with the program's own prefix; one with it further in is not
        // counted.
        if (line.rfind("glimmer:", 0) == 0) ours.push_back(line);
    }
    ASSERT_EQ(ours.size(), 1u) << run.err;
    EXPECT_EQ(ours[0].rfind("glimmer: no display available", 0), 0u) << run.err;
    // Takes the last line with its newline. The search starts at size - 2 to step over the final
    // newline: in "a\nb\n" it finds index 1, and the rest from 2 is "b\n". With a single line
    // rfind gives npos, and npos + 1 is 0, the whole text. The assertions above ensure that the
    // text is not empty.
    EXPECT_EQ(run.err.substr(run.err.rfind('\n', run.err.size() - 2) + 1), ours[0] + "\n");
}

INSTANTIATE_TEST_SUITE_P(
    Faults, WindowWithoutDisplay,
    ::testing::Values(NoDisplay{"X11WithoutServer", {{"SDL_VIDEODRIVER", "x11"}}},
                      NoDisplay{"X11AtAServerThatIsNotThere",
                                {{"SDL_VIDEODRIVER", "x11"}, {"DISPLAY", ":4711"}}},
                      NoDisplay{"WaylandWithoutCompositor", {{"SDL_VIDEODRIVER", "wayland"}}},
                      NoDisplay{"DriverThatDrawsNowhere", {{"SDL_VIDEODRIVER", "dummy"}}},
                      NoDisplay{"UnknownDriver", {{"SDL_VIDEODRIVER", "nonexistent"}}},
                      NoDisplay{"NoHintAtAll", {}}),
    [](const ::testing::TestParamInfo<NoDisplay>& p) { return std::string(p.param.name); });

// --- odd screens -----------------------------------------------------------------

struct Screen {
    int width, height;
};

// Launches a fresh game at the parameter's window size for each test. The tests read the layout
// from the global eng::director(), and the scene from the runner's dump.
class OddScreen : public ::testing::TestWithParam<Screen> {
protected:
    OddScreen() {
        headless::Options options = harness::testOptions();
        options.windowWidth = GetParam().width;
        options.windowHeight = GetParam().height;
        runner = std::make_unique<headless::Runner>(options);
        runner->launch();
    }
    std::string scene() const { return harness::dump(*runner)["scene"]; }
    std::unique_ptr<headless::Runner> runner;
};

// The design area is scaled by the smaller ratio and centred between bars, and
// a pixel maps back to the design point drawn there.
TEST_P(OddScreen, TheDesignAreaIsLetterboxedAndMapsBack) {
    const auto [w, h] = GetParam();
    const eng::Director& director = eng::director();
    // For 2000 x 600 the ratios are 2.604 and 0.586; the smaller gives a 450 x 600 picture with
    // bars of 775 at the sides. For 320 x 1000 it is 0.417, so 320 x 426.7 with 286.7 above and
    // below.
    const double scale = std::min(w / 768.0, h / 1024.0);
    const eng::Rect viewport = director.viewportPixels();
    // The tolerance grows with the screen, as float error does: 2 pixels at a width of 2000, a
    // thousandth of one at 1.
    EXPECT_NEAR(viewport.size.width, 768 * scale, 1e-3 * w);
    EXPECT_NEAR(viewport.size.height, 1024 * scale, 1e-3 * h);
    EXPECT_NEAR(viewport.minX(), (w - 768 * scale) / 2, 1e-3 * w);
    EXPECT_NEAR(viewport.minY(), (h - 1024 * scale) / 2, 1e-3 * h);

    // Pixel rows count down from the top and design y counts up from the bottom, so the top left
    // pixel corner is (0, 1024). The third point, off centre on both axes, lies 1024 - 375 = 649
    // design units below the top.
    struct {
        eng::Vec2 pixel, design;
    } corners[] = {
        {{viewport.minX(), viewport.minY()}, {0, 1024}},
        {{viewport.maxX(), viewport.maxY()}, {768, 0}},
        {{viewport.minX() + viewport.size.width * 490 / 768,
          viewport.minY() + viewport.size.height * (1024 - 375) / 1024},
         {490, 375}},
    };
    for (const auto& c : corners) {
        const eng::Vec2 design = director.screenToDesign(c.pixel);
        EXPECT_NEAR(design.x, c.design.x, 1e-2) << w << "x" << h;
        EXPECT_NEAR(design.y, c.design.y, 1e-2) << w << "x" << h;
    }
}

TEST_P(OddScreen, TheBarsAreBlackAndThePictureFillsTheRest) {
    const auto [w, h] = GetParam();
    // Leaves out 1 x 1 and 3 x 4000.
    if (w < 16 || h < 16) GTEST_SKIP() << "too few pixels to tell bars from picture";
    runner->wait(12.8);  // the title screen, its pictures in place
    const std::optional<eng::Image> image = runner->renderImage();
    ASSERT_TRUE(image);
    ASSERT_EQ(image->width, w);
    ASSERT_EQ(image->height, h);
    const eng::Rect viewport = eng::director().viewportPixels();
    auto pixel = [&](int x, int y) {
        // Rows follow each other without padding, four bytes a pixel; alpha is left out of the
        // comparison.
        const size_t at = (static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)) * 4;
        return std::array<int, 3>{image->pixels[at], image->pixels[at + 1], image->pixels[at + 2]};
    };
    const std::array<int, 3> black{0, 0, 0};
    // The middle of each bar, where there is one.
    if (viewport.minX() >= 2) {
        // At 2000 x 600 the bars are 775 wide, so columns 387 and 1612 are read.
        EXPECT_EQ(pixel(static_cast<int>(viewport.minX() / 2), h / 2), black);
        EXPECT_EQ(pixel(w - 1 - static_cast<int>(viewport.minX() / 2), h / 2), black);
    }
    if (viewport.minY() >= 2) {
        // At 320 x 1000 these are rows 143 and 856.
        EXPECT_EQ(pixel(w / 2, static_cast<int>(viewport.minY() / 2)), black);
        EXPECT_EQ(pixel(w / 2, h - 1 - static_cast<int>(viewport.minY() / 2)), black);
    }
    // Just inside each edge of the design area the title's backdrop shows.
    const int insideX[] = {static_cast<int>(std::ceil(viewport.minX())) + 1,
                           static_cast<int>(std::floor(viewport.maxX())) - 2};
    // The columns stay a pixel clear of the edges, where bar and picture may share a pixel: 1 and
    // 766 at 768 x 1024, 776 and 1223 at 2000 x 600.
    for (int x : insideX) EXPECT_NE(pixel(x, h / 2), black) << "x " << x;
}

TEST_P(OddScreen, ATapOnAButtonsDesignPositionPressesIt) {
    runner->wait(12.8);
    ASSERT_EQ(scene(), "HelloWorldScene");
    // Taps are given in design units, so the same numbers serve each screen, even the one with a
    // single pixel.
    runner->tap(490, 375);  // play
    runner->wait(1.5);
    ASSERT_EQ(scene(), "spa_view");
    runner->tap(84, 762);  // the toolbar's menu button: a menu, not the layer, takes it
    runner->wait(0.6);
    EXPECT_EQ(harness::dump(*runner)["fields"]["toolbarClosed"], false);
    runner->tap(715, 800);  // forward, through the loading screen
    // Long enough for the loading screen to appear, and short enough that it is still up when the
    // scene is read.
    runner->wait(1.6);
    EXPECT_EQ(scene(), "LoadingScreen");
}

INSTANTIATE_TEST_SUITE_P(Faults, OddScreen,
                         ::testing::Values(Screen{768, 1024}, Screen{320, 1000}, Screen{2000, 600},
                                           Screen{1, 1}, Screen{769, 1025}, Screen{1024, 768},
                                           Screen{3, 4000}, Screen{1080, 2400}),
                         [](const ::testing::TestParamInfo<Screen>& p) {
                             // Sizes must not repeat in the list above, since they are what keeps
                             // the test names apart.
                             return std::to_string(p.param.width) + "x" + std::to_string(p.param.height);
                         });

}  // namespace
