// A window session recorded with --record, driven in-process with window pixels
// as the mouse gives them, replays headless to the very state it ended in, at
// window sizes whose scale is not a round binary fraction.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "hosts/design_touch.h"
#include "hosts/desktop/input_recorder.h"
#include "tests/support/headless_harness.h"

namespace {

using harness::Json;

// Shared by the recording, the options and the replay command; a different seed on either side
// could change the state.
constexpr uint32_t kSeed = 4242;

struct WindowSize {
    int width, height;
};

class RecordedSession : public ::testing::TestWithParam<WindowSize> {
protected:
    // Recording and replay both build their runner from these options, so they start with the same
    // window and seed.
    headless::Options options() const {
        headless::Options o = harness::testOptions();
        o.windowWidth = GetParam().width;
        o.windowHeight = GetParam().height;
        o.seed = kSeed;
        return o;
    }

    // The whole mouse pixel a design point falls on, nudged off it.
    eng::Vec2 mouseAt(float x, float y, int nudge = 0) const {
        const eng::Vec2 p = hosts::designToWindowPixel(
            {x, y}, eng::Size(static_cast<float>(GetParam().width), static_cast<float>(GetParam().height)));
        // The remainders shift x by 0 to 2 pixels and y by 0 to 4: a nudge of 7 adds 1 and 2.
        // Rounding first keeps the result on whole pixels, so the point in design coordinates is
        // generally not the one asked for.
        return {std::round(p.x) + static_cast<float>(nudge % 3),
                std::round(p.y) + static_cast<float>(nudge % 5)};
    }

    // Frames go through the recorder, not straight to the runner, so that the waiting becomes part
    // of the session to be replayed.
    void idle(desktop::InputRecorder& recorder, int frames) {
        for (int i = 0; i < frames; ++i) recorder.frame();
    }

    // The title, its play button, then the soap dragged across the face.
    Json record(const std::string& script) {
        // Declared before the recorder and therefore destroyed after it, so the game is there for
        // as long as the recorder is.
        headless::Runner runner(options());
        runner.launch();
        std::string error;
        std::unique_ptr<desktop::InputRecorder> recorder =
            desktop::InputRecorder::open(script, kSeed, GetParam().width, GetParam().height, &error);
        EXPECT_TRUE(recorder) << error;
        // ASSERT macros cannot be used in a function that returns a value. A null result stands
        // for the failure, and the callers reject it with is_object().
        if (!recorder) return nullptr;
        // 768 frames are 12.8 s of game time, and the 130 after the tap are a little over 2 s for
        // the next scene to come up.
        idle(*recorder, 768);
        recorder->touch(eng::TouchPhase::Began, 0, mouseAt(490, 375));
        recorder->touch(eng::TouchPhase::Ended, 0, mouseAt(490, 375));
        idle(*recorder, 130);
        recorder->touch(eng::TouchPhase::Began, 0, mouseAt(149, 102));
        idle(*recorder, 2);
        // 31 moves, one per frame: x goes from 300 to 519 in steps of 7.3 while y switches between
        // 507 and 457, before the nudge of each step.
        for (int i = 0; i <= 30; ++i) {
            recorder->touch(eng::TouchPhase::Moved, 0,
                            mouseAt(300.0f + 7.3f * i, 480.0f + (i % 2 ? -23 : 27), i));
            idle(*recorder, 1);
        }
        recorder->touch(eng::TouchPhase::Ended, 0, mouseAt(511, 470));
        idle(*recorder, 20);
        // The state file is read just below, so the recording has to be finished first.
        EXPECT_TRUE(recorder->finish(&error)) << error;
        return Json::parse(harness::readFile(script + ".state.json"));
    }

    Json replay(const std::string& script) {
        std::ifstream in(script);
        std::vector<headless::Command> commands;
        std::string error;
        // The whole script is parsed before the runner is made, so a recording that does not parse
        // is reported with the parser's own message.
        EXPECT_TRUE(headless::parseScript(in, &commands, &error)) << error;
        headless::Runner runner(options());
        EXPECT_EQ(headless::runCommands(runner, commands, &error), 0) << error;
        return harness::dump(runner);
    }
};

TEST_P(RecordedSession, ReplaysToTheStateItEndedIn) {
    harness::TempDir dir;
    const std::string script = dir.file("session.script");
    const Json recorded = record(script);
    ASSERT_TRUE(recorded.is_object());
    // Guards against an empty success: had the tap missed the button, both sides could agree on a
    // title screen that never saw the drag. The opacity check below does the same for the drag.
    ASSERT_EQ(recorded["scene"], "spa_view");
    EXPECT_GT(harness::findNode(recorded, "soapMask")["opacity"].get<int>(), 0) << "the lather shows";
    const Json replayed = replay(script);
    // The nodes are compared on their own first, which gives a narrower message than the whole
    // state with its events and globals.
    EXPECT_EQ(recorded["nodes"], replayed["nodes"]);
    EXPECT_EQ(recorded, replayed);
}

// The replay the script's own first lines give prints what the session ended
// in: a diff of the two files is the check.
TEST_P(RecordedSession, ReplayedByTheCommandItNamesPrintsTheStateFile) {
    harness::TempDir dir;
    const std::string script = dir.file("session.script");
    ASSERT_TRUE(record(script).is_object());
    const harness::RunResult replay = harness::runHeadless(
        "", {"--seed", std::to_string(kSeed), "--window",
             std::to_string(GetParam().width) + "x" + std::to_string(GetParam().height), "--script", script});
    ASSERT_EQ(replay.exitCode, 0) << replay.err;
    // No dump is requested on the command line, so the recorded script must itself end by printing
    // the state, byte for byte as in the file.
    EXPECT_EQ(replay.out, harness::readFile(script + ".state.json"));
}

INSTANTIATE_TEST_SUITE_P(Windows, RecordedSession,
                         ::testing::Values(WindowSize{720, 1280}, WindowSize{800, 1280},
                                           WindowSize{1080, 1920}, WindowSize{600, 800},
                                           WindowSize{1366, 768}),
                         [](const ::testing::TestParamInfo<WindowSize>& p) {
                             // The test name carries the size. GoogleTest wants names that are
                             // unique and made of letters, digits and underscores, so an "x" joins
                             // the numbers.
                             return std::to_string(p.param.width) + "x" + std::to_string(p.param.height);
                         });

TEST(Recording, ToAFullDiskIsRefusedAtOnceAndNamed) {
    // On Linux /dev/full can be opened, but writes to it fail for lack of space. Opening the
    // recorder must therefore push something out to the file to notice, instead of finding out
    // when the session ends.
    std::string error;
    EXPECT_FALSE(desktop::InputRecorder::open("/dev/full", kSeed, 768, 1024, &error));
    EXPECT_EQ(error, "cannot write the recording /dev/full: No space left on device");
}

}  // namespace
