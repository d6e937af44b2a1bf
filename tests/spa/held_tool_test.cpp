// A held tool belongs to the finger that picked it up. Other fingers press
// buttons but neither take, move nor release it; when the owning touch is
// cancelled (by itself or by the game going to the background), a phase step
// or a scene change takes the tool away, the tool goes back (or where the swap
// sends it), its loop stops and the eyes open.
#include "tests/spa/spa_fixture.h"

namespace spatest {
namespace {

constexpr Point kMenuItem{84, 762};
constexpr Point kResetItem{84, 632};
constexpr Point kHomeItem{84, 372};
constexpr Point kOverFace{380, 520};

TEST_F(SpaScene, ASecondFingerNeitherTakesMovesNorReleasesTheHeldTool) {
    goToPhase(2);
    down(kScrubber, 0);
    travel(kScrubber, kEyeMaskToolLeft, 4, 0);  // the scrubber now lies on the left eye mask's place
    ASSERT_EQ(spa->washes[1].latherLoop.playing, 1);
    mark();

    down(kEyeMaskToolLeft, 1);  // inside both the scrubber and the eye mask tool
    EXPECT_EQ(spa->activeTool, 4);
    move({500, 700}, 1);
    EXPECT_TRUE(near(spa->scrubber->getPosition(), kEyeMaskToolLeft.x, kEyeMaskToolLeft.y));
    up({500, 700}, 1);
    EXPECT_EQ(spa->activeTool, 4);
    EXPECT_EQ(spa->washes[1].latherLoop.playing, 1);
    EXPECT_TRUE(spa->eyesClosed->isVisible());

    move(kOverFace, 0);  // still the first finger's
    EXPECT_TRUE(near(spa->scrubber->getPosition(), kOverFace.x, kOverFace.y));
    up(kOverFace, 0);
    EXPECT_EQ(spa->activeTool, 0);
    EXPECT_EQ(stoppedIds(), std::vector<unsigned>{spa->washes[1].latherLoop.id});
    settle();
    EXPECT_TRUE(near(spa->scrubber->getPosition(), 140, 80));
    EXPECT_TRUE(near(spa->eyeMaskToolLeft->getPosition(), 270, 90));
}

TEST_F(SpaScene, ASecondFingerStillPressesButtonsWhileAToolIsHeld) {
    down(kSoap, 0);
    move(kOverFace, 0);
    tap(kMoreButton, 1);
    ASSERT_EQ(since("ad").size(), 1u);
    EXPECT_EQ(spa->activeTool, 1);
}

class HeldToolTakenAway;
using W = spa_view::Wash;

// What takes the held tool away, and where the tool ends.
struct TakeAway {
    const char* label;
    int phase;        // where the tool is picked up
    Point deskPlace;  // picked up here
    int tool;
    Point endsAt;  // once every slide has run
    int wash;      // the washing set whose loop it plays
    spa_view::LoopSound spa_view::Wash::*loop;
    void (*takeAway)(HeldToolTakenAway&);
};

class HeldToolTakenAway : public SpaScene, public ::testing::WithParamInterface<TakeAway> {
public:
    void secondFingerTaps(Point p) { tap(p, 1); }
    void secondFingerTapsInTheToolbar(Point item) {
        tap(kMenuItem, 1);
        runner->wait(0.6);
        tap(item, 1);
    }
    void firstFingerCancelled() { runner->cancel(kOverFace.x, kOverFace.y, 0); }
    // The finger lifts while the game is away: the device cancelled it as it left.
    void gameGoesToTheBackground() {
        runner->background();
        up(kOverFace, 0);
        runner->foreground();
    }
};

const TakeAway kTakeAways[] = {
    {"CancelledSoap",
     1,
     kSoap,
     1,
     {149, 102},
     0,
     &W::latherLoop,
     [](HeldToolTakenAway& t) { t.firstFingerCancelled(); }},
    {"CancelledShower",
     1,
     kShower1,
     2,
     {406, 90},
     0,
     &W::showerLoop,
     [](HeldToolTakenAway& t) { t.firstFingerCancelled(); }},
    {"BackgroundWithTheSoap",
     1,
     kSoap,
     1,
     {149, 102},
     0,
     &W::latherLoop,
     [](HeldToolTakenAway& t) { t.gameGoesToTheBackground(); }},
    {"BackgroundWithTheScrubber",
     2,
     kScrubber,
     4,
     {140, 80},
     1,
     &W::latherLoop,
     [](HeldToolTakenAway& t) { t.gameGoesToTheBackground(); }},
    // The swap sends the shower off the desk; no twin is left behind.
    {"PhaseForwardWithTheShower",
     1,
     kShower1,
     2,
     {-500, 90},
     0,
     &W::showerLoop,
     [](HeldToolTakenAway& t) { t.secondFingerTaps(kPhaseForward); }},
    {"PhaseBackWithTheScrubber",
     2,
     kScrubber,
     4,
     {1524, 80},
     1,
     &W::latherLoop,
     [](HeldToolTakenAway& t) { t.secondFingerTaps(kPhaseBack); }},
    {"PhaseForwardWithTheFaceMaskBrush",
     4,
     kFaceMaskBrush,
     12,
     {-500, 80},
     3,
     &W::latherLoop,
     [](HeldToolTakenAway& t) { t.secondFingerTaps(kPhaseForward); }},
    {"SceneForward",
     1,
     kSoap,
     1,
     {149, 102},
     0,
     &W::latherLoop,
     [](HeldToolTakenAway& t) { t.secondFingerTaps(kSceneForward); }},
    {"ToolbarReset",
     1,
     kShower1,
     2,
     {406, 90},
     0,
     &W::showerLoop,
     [](HeldToolTakenAway& t) { t.secondFingerTapsInTheToolbar(kResetItem); }},
    {"ToolbarHome",
     1,
     kSoap,
     1,
     {149, 102},
     0,
     &W::latherLoop,
     [](HeldToolTakenAway& t) { t.secondFingerTapsInTheToolbar(kHomeItem); }},
};

TEST_P(HeldToolTakenAway, TheToolGoesItsLoopStopsAndTheEyesOpen) {
    const TakeAway& c = GetParam();
    goToPhase(c.phase);
    down(c.deskPlace, 0);
    travel(c.deskPlace, kOverFace, 3, 0);
    ASSERT_EQ(spa->activeTool, c.tool);
    const spa_view::LoopSound& loop = spa->washes[c.wash].*c.loop;
    ASSERT_EQ(loop.playing, 1);
    const unsigned id = loop.id;
    eng::Sprite* held = spa_view::toolRule(c.tool).held(*spa);
    mark();

    c.takeAway(*this);
    EXPECT_EQ(spa->activeTool, 0);
    EXPECT_EQ(loop.playing, 0);
    EXPECT_EQ(stoppedIds(), std::vector<unsigned>{id});
    EXPECT_TRUE(spa->eyesOpen->isVisible());
    EXPECT_FALSE(spa->eyesClosed->isVisible());
    if (spa_view::toolRule(c.tool).water) {
        EXPECT_TRUE(near(spa->washes[c.wash].spray.get()->getPosition(), 2000, 2000));
    }

    // The first finger's later moves and end change nothing any more.
    const int phase = spa->phase;
    move({600, 600}, 0);
    up({600, 600}, 0);
    runner->wait(1.2);  // the slides end; a scene change's fade has not yet
    EXPECT_EQ(spa->phase, phase);
    EXPECT_EQ(stoppedIds(), std::vector<unsigned>{id});
    EXPECT_TRUE(near(held->getPosition(), spa->visibleSize.width / 768 * c.endsAt.x,
                     spa->visibleSize.height / 1024 * c.endsAt.y))
        << held->getPosition().x << ", " << held->getPosition().y;
}

INSTANTIATE_TEST_SUITE_P(Spa, HeldToolTakenAway, ::testing::ValuesIn(kTakeAways), LabelName());

// A mask that is not on the face cannot be taken off it: a tap on the eye
// before the mask is put on leaves the mask for the cucumber to lay there.
TEST_F(SpaScene, AnEyeMaskComesOffOnlyOnceItIsOn) {
    tap({290, 529});
    EXPECT_EQ(spa->eyeMaskOnLeft->getNumberOfRunningActions(), 0);
    goToPhase(2);
    tap({290, 529});
    tap({475, 531});
    EXPECT_TRUE(effectFiles().empty());
    settle();
    EXPECT_TRUE(near(spa->eyeMaskOnLeft->getPosition(), 290, 529));
    EXPECT_TRUE(near(spa->eyeMaskOnRight->getPosition(), 475, 531));

    down(kEyeMaskToolLeft);
    travel(kEyeMaskToolLeft, {291, 527}, 4);
    up({291, 527});
    EXPECT_TRUE(spa->eyeMaskOnLeft->isVisible());
    EXPECT_TRUE(near(spa->eyeMaskOnLeft->getPosition(), 290, 529));
    settle();
    mark();

    tap({290, 529});  // now it is on: it falls off below its desk tool
    EXPECT_EQ(effectFiles(), std::vector<std::string>{"Button.mp3"});
    tap({475, 531});  // the right one never went on
    settle();
    EXPECT_TRUE(near(spa->eyeMaskOnLeft->getPosition(), 270, -600));
    EXPECT_TRUE(near(spa->eyeMaskOnRight->getPosition(), 475, 531));
}

}  // namespace
}  // namespace spatest
