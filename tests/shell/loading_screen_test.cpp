#include <gtest/gtest.h>

#include "game/globals.h"
#include "shell_test_support.h"

using shelltest::dump;
using shelltest::eventsOf;
using shelltest::node;

namespace {

std::string labelAfterFrames(headless::Runner& runner, int frames) {
    runner.frames(frames);
    return dump(runner)["nodes"].is_array() ? node(dump(runner), "percentLabel")["text"].get<std::string>()
                                            : "";
}

TEST(LoadingScreen, LaunchRunsItFirstWithoutFade) {
    headless::Runner runner(shelltest::options());
    runner.launch();
    auto state = dump(runner);
    EXPECT_EQ(state["scene"], "LoadingScreen");
    EXPECT_TRUE(state["transition"].is_null());
    auto scenes = eventsOf(state, "scene");
    ASSERT_EQ(scenes.size(), 1u);
    EXPECT_EQ(scenes[0]["op"], "run");
    EXPECT_EQ(scenes[0]["to"], "LoadingScreen");
    auto music = eventsOf(state, "music");
    ASSERT_FALSE(music.empty());
    EXPECT_EQ(music[0]["op"], "play");
    EXPECT_EQ(music[0]["file"], "BG.mp3");
    EXPECT_EQ(music[0]["loop"], true);
    EXPECT_EQ(eventsOf(state, "log")[0]["text"], "native start-up: creating the application");
}

TEST(LoadingScreen, LabelCountsTheBarsPreviousValueAndNeverShowsHundred) {
    headless::Runner runner(shelltest::options());
    runner.launch();
    struct Case {
        int frames;  // total since launch
        const char* text;
    };
    // Two spaces before the sign only at first; a step every 6 frames.
    const Case cases[] = {{0, "0  %"}, {5, "0  %"}, {6, "0 %"}, {12, "1 %"}, {600, "99 %"}, {606, "99 %"}};
    int done = 0;
    for (const auto& c : cases) {
        EXPECT_EQ(labelAfterFrames(runner, c.frames - done), c.text) << "after " << c.frames << " frames";
        done = c.frames;
    }
    EXPECT_EQ(node(dump(runner), "progressBar")["percent"], 100.0);
}

TEST(LoadingScreen, HandsOverAtTenPointOneSecondsThroughOneSecondFade) {
    headless::Runner runner(shelltest::options());
    runner.launch();
    runner.frames(shelltest::kHandOverFrame - 1);
    EXPECT_TRUE(dump(runner)["transition"].is_null());
    runner.frames(1);
    auto state = dump(runner);
    ASSERT_FALSE(state["transition"].is_null());
    EXPECT_EQ(state["transition"]["to"], "HelloWorldScene");
    EXPECT_EQ(state["transition"]["duration"], 1.0);
    EXPECT_EQ(state["scene"], "LoadingScreen");
    auto replaces = eventsOf(state, "scene");
    ASSERT_EQ(replaces.size(), 2u);
    EXPECT_EQ(replaces[1]["op"], "replace");
    EXPECT_EQ(replaces[1]["fade"], 1.0);
    EXPECT_EQ(replaces[1]["frame"], shelltest::kHandOverFrame);

    runner.frames(60);
    state = dump(runner);
    EXPECT_EQ(state["scene"], "HelloWorldScene");
    EXPECT_TRUE(state["transition"].is_null());
}

TEST(LoadingScreen, UnknownLevelKeepsTheScreenAndItsBlinking) {
    headless::Runner runner(shelltest::options());
    runner.launch();
    ASSERT_TRUE(runner.set("levelNo", 3));
    runner.wait(15);
    auto state = dump(runner);
    EXPECT_EQ(state["scene"], "LoadingScreen");
    EXPECT_TRUE(state["transition"].is_null());
    EXPECT_EQ(node(state, "percentLabel")["text"], "99 %");
    EXPECT_EQ(node(state, "loadingDots[0]")["actions"], 1);
    EXPECT_EQ(levelNo, 3);
}

TEST(LoadingScreen, DotsAppearOneByOneAndVanishTogether) {
    headless::Runner runner(shelltest::options());
    runner.launch();
    struct Case {
        int frame;
        bool first, second, third;
    };
    const Case cases[] = {{20, false, false, false}, {40, true, false, false},  {55, true, true, false},
                          {70, true, true, true},    {95, false, false, false}, {130, true, false, false}};
    int done = 0;
    for (const auto& c : cases) {
        runner.frames(c.frame - done);
        done = c.frame;
        auto state = dump(runner);
        EXPECT_EQ(node(state, "loadingDots[0]")["visible"], c.first) << "frame " << c.frame;
        EXPECT_EQ(node(state, "loadingDots[1]")["visible"], c.second) << "frame " << c.frame;
        EXPECT_EQ(node(state, "loadingDots[2]")["visible"], c.third) << "frame " << c.frame;
    }
}

TEST(LoadingScreen, TouchesOnlyLogTheirMoves) {
    headless::Runner runner(shelltest::options());
    runner.launch();
    runner.drag(100, 200, 300, 400, 2);
    auto state = dump(runner);
    EXPECT_EQ(state["scene"], "LoadingScreen");
    auto logs = eventsOf(state, "log");
    std::vector<std::string> texts;
    for (const auto& l : logs) texts.push_back(l["text"]);
    EXPECT_NE(std::find(texts.begin(), texts.end(), "200 300"), texts.end());
    EXPECT_NE(std::find(texts.begin(), texts.end(), "300 400"), texts.end());
}

}  // namespace
