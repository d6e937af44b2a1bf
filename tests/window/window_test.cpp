// The window build on a virtual X display, driven with real X mouse clicks
// through the whole journey: every scene has to appear on the screen. What
// appears is told apart by comparing the captured window with headless renders
// of each scene at the same size.
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "hosts/headless/runner.h"
#include "tests/window/window_session.h"

namespace {

using namespace std::chrono_literals;
using window::Clock;

constexpr int kWidth = 600, kHeight = 800;  // a window smaller than the design size

struct Point {
    float x, y;
};
constexpr Point kPlay{490, 375};
constexpr Point kSpaForward{715, 800};
constexpr Point kMakeupForward{730, 860};
constexpr Point kMenuRight{694, 762}, kHomeRight{694, 372};

const std::array<const char*, 5> kScenes = {"LoadingScreen", "HelloWorldScene", "spa_view", "MakeUpScene",
                                            "dressup_view"};

// Each scene as the headless game renders it once it has settled, at a size,
// with the bars drawn as the window draws them.
std::map<std::string, eng::Image> referenceRenders(int width, int height) {
    headless::Options options = harness::testOptions();
    options.windowWidth = width;
    options.windowHeight = height;
    options.bars = eng::BarStyle::Backdrop;
    headless::Runner r(options);
    r.launch();
    std::map<std::string, eng::Image> shots;
    auto keep = [&](const char* name) { shots[name] = *r.renderImage(); };
    r.wait(3);
    keep("LoadingScreen");
    r.wait(11);
    keep("HelloWorldScene");
    r.tap(kPlay.x, kPlay.y);
    r.wait(2);
    keep("spa_view");
    r.tap(kSpaForward.x, kSpaForward.y);
    r.wait(13);
    keep("MakeUpScene");
    r.tap(kMakeupForward.x, kMakeupForward.y);
    r.wait(13);
    keep("dressup_view");
    return shots;
}

class RealWindow : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* tool : {"Xvfb", "xdotool", "import"}) {
            if (window::findTool(tool).empty()) GTEST_SKIP() << tool << " is not installed";
        }
        ASSERT_TRUE(x.start("1280x1100x24", dir.file("xvfb.err"))) << harness::readFile(dir.file("xvfb.err"));
    }

    void startGame(const std::vector<std::string>& extra, const std::map<std::string, std::string>& env) {
        std::vector<std::string> argv = {GLIMMER_BIN, "--window",
                                         std::to_string(kWidth) + "x" + std::to_string(kHeight)};
        argv.insert(argv.end(), extra.begin(), extra.end());
        // The X, D-Bus and GL driver libraries leak at exit; the game's own code
        // is leak-checked headless.
        std::map<std::string, std::string> all = {
            {"DISPLAY", x.display()}, {"SDL_VIDEODRIVER", "x11"}, {"ASAN_OPTIONS", "detect_leaks=0"}};
        for (const auto& [k, v] : env) all[k] = v;
        game = window::Child(argv, all, dir.file("glimmer.err"));
        ASSERT_TRUE(game.started());
        // A bound, not a pace: a sanitizer build on a loaded machine starts slowly.
        const auto until = Clock::now() + 60s;
        while (Clock::now() < until && id.empty()) {
            std::istringstream found(window::capture(x.display(), "xdotool search --name '^Glimmer$'"));
            found >> id;
            if (id.empty()) std::this_thread::sleep_for(100ms);
        }
        ASSERT_FALSE(id.empty()) << "no window appeared: " << harness::readFile(dir.file("glimmer.err"));
        readGeometry();
    }

    void readGeometry() {
        std::istringstream shell(window::capture(x.display(), "xdotool getwindowgeometry --shell " + id));
        std::map<std::string, int> values;
        for (std::string line; std::getline(shell, line);) {
            const size_t eq = line.find('=');
            if (eq != std::string::npos) values[line.substr(0, eq)] = std::atoi(line.c_str() + eq + 1);
        }
        geometry = {values["X"], values["Y"], values["WIDTH"], values["HEIGHT"]};
    }

    std::optional<eng::Image> screen() {
        const std::string file = dir.file("screen.png");
        window::capture(x.display(), "import -window " + id + " " + file);
        return window::loadPicture(file);
    }

    // The scene whose render the window is closest to, and how close.
    std::pair<std::string, double> sceneOnScreen(const std::map<std::string, eng::Image>& references) {
        const std::optional<eng::Image> shot = screen();
        if (!shot) return {"", 255};
        std::pair<std::string, double> best{"", 255};
        for (const auto& [name, image] : references) {
            const double d = window::blockDifference(*shot, image);
            if (d < best.second) best = {name, d};
        }
        return best;
    }

    // The window stops changing: the fade and the drop-ins have ended, so that a
    // click lands on a scene that takes it, however slowly the game runs (a
    // frame never advances it by more than a quarter second).
    void waitUntilStill(std::chrono::seconds patience = 20s) {
        std::optional<eng::Image> before = screen();
        const auto until = Clock::now() + patience;
        while (Clock::now() < until && game.running()) {
            std::this_thread::sleep_for(400ms);
            std::optional<eng::Image> now = screen();
            if (before && now && window::blockDifference(*before, *now) < 1) return;
            before = now;
        }
    }

    // Waits for a scene to show (the loading screen runs ten real seconds). The
    // patience is a bound, not a pace: the wait ends as soon as the scene shows.
    void expectScene(const std::string& expected, const std::map<std::string, eng::Image>& references,
                     std::chrono::seconds patience = 60s) {
        std::pair<std::string, double> seen;
        const auto until = Clock::now() + patience;
        do {
            seen = sceneOnScreen(references);
            if (seen.first == expected && seen.second < 12) break;
            std::this_thread::sleep_for(250ms);
        } while (Clock::now() < until && game.running());
        ASSERT_EQ(seen.first, expected)
            << "closest at " << seen.second << "; " << harness::readFile(dir.file("glimmer.err"));
        EXPECT_LT(seen.second, 12);
        std::this_thread::sleep_for(1700ms);  // the fade in and the drop-ins end
        waitUntilStill();                     // and on a slow machine, the rest of them
        scenesSeen.push_back(expected);
    }

    void click(Point p) {
        const auto [px, py] = window::designToWindow(geometry, p.x, p.y);
        window::capture(x.display(), "xdotool mousemove " + std::to_string(geometry.x + px) + " " +
                                         std::to_string(geometry.y + py) + " click 1");
    }

    harness::TempDir dir;
    window::XServer x;
    window::Child game;
    std::string id;
    window::Geometry geometry;
    std::vector<std::string> scenesSeen;
};

TEST_F(RealWindow, ClicksTakeThePlayerThroughEveryScene) {
    const std::map<std::string, eng::Image> references = referenceRenders(kWidth, kHeight);
    startGame({}, {{"SDL_AUDIODRIVER", "nonexistent"}});
    ASSERT_EQ(geometry.width, kWidth);
    ASSERT_EQ(geometry.height, kHeight);

    expectScene("LoadingScreen", references);
    expectScene("HelloWorldScene", references);
    click(kPlay);
    expectScene("spa_view", references);
    click(kSpaForward);
    expectScene("LoadingScreen", references);
    expectScene("MakeUpScene", references);
    click(kMakeupForward);
    expectScene("LoadingScreen", references);
    expectScene("dressup_view", references);
    click(kMenuRight);
    std::this_thread::sleep_for(700ms);  // the toolbar unfolds
    waitUntilStill();
    click(kHomeRight);
    expectScene("HelloWorldScene", references);

    game.stop();
    EXPECT_EQ(game.exitCode(), 0);
    const std::string err = harness::readFile(dir.file("glimmer.err"));
    size_t silent = 0;
    for (size_t at = err.find("runs silent"); at != std::string::npos; at = err.find("runs silent", at + 1))
        ++silent;
    EXPECT_EQ(silent, 1u) << "without a sound card the game says once that it is silent:\n" << err;
}

// The bars of a screen shot: how far they are from the reference's on average
// (0..255), and how many of their pixels are black.
struct Bars {
    double difference = 255;
    size_t black = 0, pixels = 0;
};

Bars compareBars(const eng::Image& shot, const eng::Image& reference, const window::Geometry& g) {
    Bars out;
    if (shot.width != reference.width || shot.height != reference.height) return out;
    const auto [x0, y0] = window::designToWindow(g, 0, 1024);
    const auto [x1, y1] = window::designToWindow(g, 768, 0);
    double sum = 0;
    for (int y = 0; y < shot.height; ++y) {
        for (int x = 0; x < shot.width; ++x) {
            if (x >= x0 - 1 && x <= x1 && y >= y0 - 1 && y <= y1) continue;  // the design area and its edge
            const size_t at = (static_cast<size_t>(y) * shot.width + x) * 4;
            for (int c = 0; c < 3; ++c) sum += std::abs(shot.pixels[at + c] - reference.pixels[at + c]);
            if (!shot.pixels[at] && !shot.pixels[at + 1] && !shot.pixels[at + 2]) ++out.black;
            ++out.pixels;
        }
    }
    out.difference = out.pixels ? sum / (3.0 * static_cast<double>(out.pixels)) : 0;
    return out;
}

// A window stretched to another shape keeps the design area letterboxed in its
// middle, with the scene's backdrop beside it, and clicks still land on the
// buttons drawn there.
TEST_F(RealWindow, AResizedWindowLetterboxesAndStillTakesClicks) {
    constexpr int kWide = 1000, kLow = 500;
    std::map<std::string, eng::Image> references = referenceRenders(kWide, kLow);
    startGame({}, {{"SDL_AUDIODRIVER", "dummy"}});
    // Into the corner first, so that the wider window stays on the screen.
    window::capture(x.display(), "xdotool windowmove " + id + " 0 0 windowsize " + id + " " +
                                     std::to_string(kWide) + " " + std::to_string(kLow));
    const auto until = Clock::now() + 30s;
    while (Clock::now() < until && (geometry.width != kWide || geometry.height != kLow || geometry.x != 0)) {
        std::this_thread::sleep_for(100ms);
        readGeometry();
    }
    ASSERT_EQ(geometry.width, kWide);
    ASSERT_EQ(geometry.height, kLow);
    expectScene("HelloWorldScene", references);
    const auto expectBackdrop = [&](const char* scene) {
        const std::optional<eng::Image> shot = screen();
        ASSERT_TRUE(shot);
        const Bars bars = compareBars(*shot, references.at(scene), geometry);
        EXPECT_GT(bars.pixels, 0u);
        EXPECT_EQ(bars.black, 0u) << scene << ": no black in the bars";
        EXPECT_LT(bars.difference, 3) << scene << ": the bars show the scene's backdrop";
    };
    expectBackdrop("HelloWorldScene");
    click(kPlay);
    expectScene("spa_view", references);
    expectBackdrop("spa_view");
}

// A session recorded in the window replays headless to the very state the
// window ended in: same frame, scene, fields, nodes, sounds and events.
TEST_F(RealWindow, ARecordedSessionReplaysHeadlessToTheSameState) {
    const std::map<std::string, eng::Image> references = referenceRenders(kWidth, kHeight);
    const std::string script = dir.file("session.script");
    startGame({"--record", script, "--seed", "4242", "--assets", GLIMMER_ASSETS},
              {{"SDL_AUDIODRIVER", "dummy"}});
    expectScene("HelloWorldScene", references);  // a recorded frame is never shorter than 1/60 s
    click(kPlay);
    expectScene("spa_view", references);
    // Pick up the soap and lather with real pointer moves.
    const auto [sx, sy] = window::designToWindow(geometry, 149, 102);
    std::string drag = "xdotool mousemove " + std::to_string(geometry.x + sx) + " " +
                       std::to_string(geometry.y + sy) + " mousedown 1";
    for (int i = 0; i <= 24; ++i) {
        const auto [mx, my] = window::designToWindow(geometry, 300.0f + 7 * i, 500.0f + (i % 2 ? -25 : 25));
        drag += " sleep 0.03 mousemove " + std::to_string(geometry.x + mx) + " " +
                std::to_string(geometry.y + my);
    }
    window::capture(x.display(), drag + " mouseup 1");
    std::this_thread::sleep_for(1500ms);
    game.stop();
    ASSERT_EQ(game.exitCode(), 0) << harness::readFile(dir.file("glimmer.err"));

    const std::string recorded = harness::readFile(script);
    EXPECT_NE(recorded.find("--seed 4242 --window 600x800"), std::string::npos) << recorded;
    EXPECT_NE(recorded.find("\nmove "), std::string::npos) << "the drag was recorded";
    harness::Json seen = harness::Json::parse(harness::readFile(script + ".state.json"));
    const harness::RunResult replay =
        harness::runHeadless(recorded, {"--seed", "4242", "--window", "600x800", "--assets", GLIMMER_ASSETS});
    ASSERT_EQ(replay.exitCode, 0) << replay.err;
    harness::Json replayed = harness::lastDump(replay.out);
    EXPECT_EQ(seen["scene"], "spa_view");
    EXPECT_GT(harness::findNode(seen, "soapMask")["opacity"].get<int>(), 0) << "the lather shows";

    // The window keeps only its latest events; they are the replay's latest.
    const harness::Json seenEvents = seen["events"], replayedEvents = replayed["events"];
    seen.erase("events");
    replayed.erase("events");
    EXPECT_EQ(seen, replayed);
    ASSERT_LE(seenEvents.size(), replayedEvents.size());
    EXPECT_EQ(seenEvents, harness::Json(std::vector<harness::Json>(
                              replayedEvents.end() - static_cast<std::ptrdiff_t>(seenEvents.size()),
                              replayedEvents.end())));
}

// Hold the soap on the face, give focus to another window, move over the
// forward arrow, take focus back and let go: the press went with the
// background, so its release is no tap and the spa stays.
TEST_F(RealWindow, AReleaseAfterFocusReturnsTapsNothing) {
    if (window::findTool("xmessage").empty()) GTEST_SKIP() << "xmessage is not installed";
    const std::map<std::string, eng::Image> references = referenceRenders(kWidth, kHeight);
    const std::string script = dir.file("session.script");
    startGame({"--record", script, "--assets", GLIMMER_ASSETS}, {{"SDL_AUDIODRIVER", "dummy"}});
    expectScene("HelloWorldScene", references);
    click(kPlay);
    expectScene("spa_view", references);
    const auto at = [&](float dx, float dy) {
        const auto [px, py] = window::designToWindow(geometry, dx, dy);
        return std::to_string(geometry.x + px) + " " + std::to_string(geometry.y + py);
    };
    window::capture(x.display(), "xdotool mousemove " + at(149, 102) + " mousedown 1 sleep 0.3 mousemove " +
                                     at(300, 400) + " sleep 0.3");
    window::Child other({window::findTool("xmessage"), "-geometry", "+700+100", "other"},
                        {{"DISPLAY", x.display()}}, dir.file("xmessage.err"));
    std::string otherId;
    for (const auto until = Clock::now() + 20s; Clock::now() < until && otherId.empty();) {
        std::istringstream found(window::capture(x.display(), "xdotool search --name '^xmessage$'"));
        found >> otherId;
        if (otherId.empty()) std::this_thread::sleep_for(100ms);
    }
    ASSERT_FALSE(otherId.empty()) << "no other window";
    window::capture(x.display(), "xdotool windowfocus " + otherId + " sleep 0.5 mousemove " + at(715, 800) +
                                     " sleep 0.3 windowfocus " + id + " sleep 0.5 mouseup 1");
    std::this_thread::sleep_for(2500ms);
    game.stop();
    const std::string recorded = harness::readFile(script);
    const size_t back = recorded.find("\nforeground\n");
    ASSERT_NE(back, std::string::npos) << "focus never went and came back:\n" << recorded;
    EXPECT_EQ(recorded.find("\nup ", back), std::string::npos) << recorded;
    EXPECT_EQ(harness::Json::parse(harness::readFile(script + ".state.json"))["scene"], "spa_view");
}

// A recording to a full disk is refused before the session starts: exit 1, one
// line naming the file, and no state written beside it.
TEST_F(RealWindow, ARecordingThatCannotBeWrittenEndsTheRunNamingIt) {
    const bool strayBefore = harness::fs::exists("/dev/full.state.json");
    window::Child run({GLIMMER_BIN, "--record", "/dev/full", "--assets", GLIMMER_ASSETS},
                      {{"DISPLAY", x.display()},
                       {"SDL_VIDEODRIVER", "x11"},
                       {"SDL_AUDIODRIVER", "dummy"},
                       {"ASAN_OPTIONS", "detect_leaks=0"}},
                      dir.file("glimmer.err"));
    ASSERT_TRUE(run.started());
    const auto until = Clock::now() + 20s;
    while (Clock::now() < until && run.running()) std::this_thread::sleep_for(50ms);
    ASSERT_FALSE(run.running()) << "the session went on";
    EXPECT_EQ(run.exitCode(), 1);
    EXPECT_EQ(harness::readFile(dir.file("glimmer.err")),
              "glimmer: cannot write the recording /dev/full: No space left on device\n");
    if (!strayBefore) {
        EXPECT_FALSE(harness::fs::exists("/dev/full.state.json"));
    }
}

}  // namespace
