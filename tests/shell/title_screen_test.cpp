/*
 * Drives the title screen in a headless runner by tapping fixed points, then checks the dumped
 * scene, pictures, transition and events. The fixture runs past the loading screen and its fade,
 * and settle() then gives the buttons time to drop into the places where the taps expect them.
 * Tests about the fade, the drop-in or a muted start use a runner of their own, because they have
 * to act before that point. Events pile up from launch, so most checks look at the last entry or
 * compare counts.
 */
#include <gtest/gtest.h>

#include "game/globals.h"
#include "shell_test_support.h"

using shelltest::dump;
using shelltest::eventsOf;
using shelltest::node;

namespace {

// Launch and run until the title screen has taken over and its drop-ins end.
class TitleScreen : public ::testing::Test {
protected:
    // The 60 extra frames are the one-second fade. A failed assertion here makes the test body be
    // skipped, so no test taps on the wrong scene.
    void SetUp() override {
        runner.launch();
        runner.frames(shelltest::kHandOverFrame + 60);
        ASSERT_EQ(dump(runner)["scene"], "HelloWorldScene");
    }
    void settle() { runner.wait(2); }
    headless::Runner runner{shelltest::options()};
};

// The logged size and the scale factors of 1 mean that the points tapped in these tests are
// unscaled positions on a 768 by 1024 screen.
TEST_F(TitleScreen, CreationLogsShowsTheBannerAndStartsTheMusic) {
    auto state = dump(runner);
    std::vector<std::string> texts;
    for (const auto& l : eventsOf(state, "log")) texts.push_back(l["text"]);
    for (const char* line :
         {"Width=768.000000", "Height=1024.000000", "scaleFactorx==1.000000", "scaleFactory==1.000000"}) {
        EXPECT_NE(std::find(texts.begin(), texts.end(), line), texts.end()) << line;
    }
    auto adCalls = eventsOf(state, "ad");
    // The list reaches back to launch, so this also shows that the loading screen made no ad call.
    ASSERT_EQ(adCalls.size(), 1u);
    EXPECT_EQ(adCalls[0]["call"], "showBanner");
    EXPECT_EQ(adCalls[0]["arg"], 1);
    EXPECT_EQ(state["audio"]["music"]["file"], "BG.mp3");
    EXPECT_EQ(state["audio"]["music"]["playing"], true);
}

TEST_F(TitleScreen, PicturesEndInTheirPlacesAndTheRingTurns) {
    settle();
    auto state = dump(runner);
    struct Case {
        const char* name;
        double x, y;
    };
    for (const Case& c :
         {Case{"charSprite", 190, 523}, Case{"playButton", 490, 375}, Case{"titleText", 518, 705},
          Case{"moreButton", 490, 200}, Case{"soundButton", 490, 66}}) {
        auto n = node(state, c.name);
        EXPECT_NEAR(n["x"].get<double>(), c.x, 1e-3) << c.name;
        EXPECT_NEAR(n["y"].get<double>(), c.y, 1e-3) << c.name;
    }
    // The ring's one action is its turning. The more button's one is its pulse, to which a tap
    // adds a second.
    EXPECT_EQ(node(state, "spinSprite")["actions"], 1);
    EXPECT_EQ(node(state, "moreButton")["actions"], 1);
}

TEST_F(TitleScreen, SoundButtonSwitchesSoundOffAndOn) {
    settle();
    runner.tap(490, 66);
    auto state = dump(runner);
    EXPECT_EQ(MUSIC, 0);
    EXPECT_EQ(node(state, "soundButton")["picture"], "main_Sound_Off.png");
    EXPECT_EQ(state["audio"]["music"]["playing"], false);
    auto music = eventsOf(state, "music");
    EXPECT_EQ(music.back()["op"], "stop");

    runner.wait(1);
    runner.tap(490, 66);
    // The earlier dump does not follow the runner, so the state and its music events are read
    // again after the second tap.
    state = dump(runner);
    EXPECT_EQ(MUSIC, 1);
    EXPECT_EQ(node(state, "soundButton")["picture"], "main_Sound_On.png");
    music = eventsOf(state, "music");
    // Guards the index below, which would wrap round if the list held fewer than two events.
    ASSERT_GE(music.size(), 2u);
    EXPECT_EQ(music[music.size() - 2]["op"], "resume");
    EXPECT_EQ(music.back()["op"], "play");
    EXPECT_EQ(music.back()["file"], "BG.mp3");
}

TEST_F(TitleScreen, MoreButtonShowsTheInterstitialAndStays) {
    settle();
    runner.tap(490, 200);
    auto state = dump(runner);
    auto adCalls = eventsOf(state, "ad");
    EXPECT_EQ(adCalls.back()["call"], "showChartboostInterstitial");
    EXPECT_EQ(state["scene"], "HelloWorldScene");
    EXPECT_TRUE(state["transition"].is_null());
    EXPECT_EQ(node(state, "moreButton")["actions"], 2);  // wobble beside the pulse
}

TEST_F(TitleScreen, PlayClicksAndFadesToTheSpaInOneSecond) {
    settle();
    runner.tap(490, 375);
    auto state = dump(runner);
    ASSERT_FALSE(state["transition"].is_null());
    EXPECT_EQ(state["transition"]["to"], "spa_view");
    EXPECT_EQ(state["transition"]["duration"], 1.0);
    auto effects = eventsOf(state, "effect");
    ASSERT_FALSE(effects.empty());
    EXPECT_EQ(effects.back()["file"], "Button.mp3");
    // Slightly longer than the one-second fade, so the spa has taken over.
    runner.wait(1.1);
    EXPECT_EQ(dump(runner)["scene"], "spa_view");
}

TEST_F(TitleScreen, SilentPlayWhenSoundIsOff) {
    settle();
    runner.tap(490, 66);
    runner.wait(1);
    runner.tap(490, 375);
    // The list covers everything since launch, so the tap that switched the sound off made no
    // click either.
    EXPECT_TRUE(eventsOf(dump(runner), "effect").empty());
    EXPECT_EQ(dump(runner)["transition"]["to"], "spa_view");
}

TEST_F(TitleScreen, TapOnNothingIsClaimedAndChangesNothing) {
    settle();
    const auto before = eventsOf(dump(runner), "ad").size();
    runner.tap(100, 900);
    auto state = dump(runner);
    EXPECT_EQ(eventsOf(state, "ad").size(), before);
    EXPECT_TRUE(state["transition"].is_null());
}

TEST(TitleScreenDropIn, TapFollowsThePlayButtonWhileItDrops) {
    headless::Runner runner(shelltest::options());
    runner.launch();
    runner.frames(shelltest::kHandOverFrame + 60 + 5);  // fade over, play button still moving
    auto play = node(dump(runner), "playButton");
    // Without a running action the button would already be at rest, and the tap would prove
    // nothing about a moving one.
    ASSERT_GT(play["actions"].get<int>(), 0);
    const float x = play["x"].get<float>(), y = play["y"].get<float>();
    // A touch is delivered before the frame's update: the box is where the dump saw it.
    runner.tap(x, y);
    EXPECT_EQ(dump(runner)["transition"]["to"], "spa_view");
}

TEST(TitleScreenFade, TapsDuringTheFadeAreDropped) {
    headless::Runner runner(shelltest::options());
    runner.launch();
    // Half of the 60-frame fade is over, so both taps fall inside it.
    runner.frames(shelltest::kHandOverFrame + 30);
    ASSERT_FALSE(dump(runner)["transition"].is_null());
    runner.tap(490, 375);
    runner.tap(490, 66);
    // Long enough for the fade to end and for a tap that was merely put off to show its effect.
    runner.wait(2);
    auto state = dump(runner);
    EXPECT_EQ(state["scene"], "HelloWorldScene");
    EXPECT_TRUE(state["transition"].is_null());
    EXPECT_EQ(MUSIC, 1);
}

TEST(TitleScreenMuted, CreatedWithSoundOffStopsTheMusic) {
    headless::Runner runner(shelltest::options());
    runner.launch();
    // The music has been playing since launch, so the title has to stop it and not just refrain
    // from starting it.
    ASSERT_TRUE(runner.set("MUSIC", 0));
    runner.frames(shelltest::kHandOverFrame + 60);
    auto state = dump(runner);
    EXPECT_EQ(node(state, "soundButton")["picture"], "main_Sound_Off.png");
    EXPECT_EQ(state["audio"]["music"]["playing"], false);
    // Events of kind "effects" are about all effects at once, such as stopAll; a single sound
    // being started is of kind "effect".
    auto effectOps = eventsOf(state, "effects");
    ASSERT_FALSE(effectOps.empty());
    EXPECT_EQ(effectOps.back()["op"], "stopAll");
}

}  // namespace
