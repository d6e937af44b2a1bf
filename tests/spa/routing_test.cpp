// Which touch reaches what: the order of the tests, their guards, picking up
// a tool and putting it back.
#include "tests/spa/spa_fixture.h"

namespace spatest {
namespace {

// One tool and what picking it up should do. tool is the number activeTool takes while it is held.
// For a towel, held names the big towel, a different node from the one touched on the desk, and
// home stays empty because a towel doesn't return there.
struct ToolCase {
    const char* label;
    int tool;
    int phase;
    Point deskPlace;
    const char* held;   // the node raised and put back
    const char* spray;  // a shower's water, or null
    bool eyesCloseAtOnce;
    bool towel;
    Point home;
};
// GoogleTest finds this overload through the namespace of ToolCase, so it has to stay beside the
// type. Failures then print the label instead of the raw bytes of the struct.
void PrintTo(const ToolCase& c, std::ostream* os) { *os << c.label; }

// Numbers run from 1 to 16 in phase order. Towels and eye masks close the eyes as soon as they are
// picked up; with the others the eyes are still open until the tool is moved.
const ToolCase kTools[] = {
    {"soap", 1, 1, kSoap, "soap", nullptr, false, false, {149, 102}},
    {"shower1", 2, 1, kShower1, "shower1", "spray1", false, false, {406, 90}},
    {"towel1", 3, 1, kDeskTowel1, "bigTowel1", nullptr, true, true, {}},
    {"scrubber", 4, 2, kScrubber, "scrubber", nullptr, false, false, {140, 80}},
    {"eyeMaskLeft", 5, 2, kEyeMaskToolLeft, "eyeMaskToolLeft", nullptr, true, false, {270, 90}},
    {"eyeMaskRight", 6, 2, kEyeMaskToolRight, "eyeMaskToolRight", nullptr, true, false, {360, 90}},
    {"shower2", 7, 2, kShower2, "shower2", "spray2", false, false, {485, 90}},
    {"towel2", 8, 2, kDeskTowel2, "bigTowel2", nullptr, true, true, {}},
    {"pinkBrush", 9, 3, kPinkBrush, "pinkBrush", nullptr, false, false, {190, 80}},
    {"shower3", 10, 3, kShower3, "shower3", "spray3", false, false, {406, 90}},
    {"towel3", 11, 3, kDeskTowel3, "bigTowel3", nullptr, true, true, {}},
    {"faceMaskBrush", 12, 4, kFaceMaskBrush, "faceMaskBrush", nullptr, false, false, {190, 80}},
    {"shower4", 13, 4, kShower4, "shower4", "spray4", false, false, {406, 90}},
    {"towel4", 14, 4, kDeskTowel4, "bigTowel4", nullptr, true, true, {}},
    {"tweezers", 15, 5, kTweezers, "tweezers", nullptr, false, false, {260, 60}},
    {"pimpleBrush", 16, 5, kPimpleBrush, "pimpleBrush", nullptr, false, false, {540, 60}},
};

// Joins the scene fixture with a table row, so each row of kTools runs as a separate test on its
// own fresh scene.
class ToolPickUp : public SpaScene, public ::testing::WithParamInterface<ToolCase> {};

// Picked up where it lies, dragged off across the room, let go: back home (or,
// for a towel, down off the screen), eyes open again.
TEST_P(ToolPickUp, RaisesFollowsAndGoesBackOnRelease) {
    const ToolCase& c = GetParam();
    goToPhase(c.phase);

    down(c.deskPlace);
    EXPECT_EQ(spa->activeTool, c.tool);
    EXPECT_EQ(node(c.held).at("z"), 500);
    if (c.spray) {
        EXPECT_EQ(node(c.spray).at("z"), 500);
    }
    // The eyes are two sprites of which one shows at a time. Both are checked, since a switch that
    // missed one would show both or neither.
    EXPECT_EQ(spa->eyesClosed->isVisible(), c.eyesCloseAtOnce);
    EXPECT_EQ(spa->eyesOpen->isVisible(), !c.eyesCloseAtOnce);
    if (c.towel) {
        const Json towel = node(c.held);
        EXPECT_FLOAT_EQ(towel.at("x").get<float>(), c.deskPlace.x);
        EXPECT_FLOAT_EQ(towel.at("y").get<float>(), c.deskPlace.y);
        EXPECT_EQ(effectFiles(), std::vector<std::string>{"towel touch.mp3"});
    }

    // The drag ends far from the desk, which gives the way back a length that can be measured. By
    // its end the eyes are closed for every tool, whatever eyesCloseAtOnce says.
    travel(c.deskPlace, {620, 880}, 5);
    EXPECT_TRUE(spa->eyesClosed->isVisible());
    // Read before the release, as this is where the way back starts: a towel must keep this x
    // while it falls, and the halfway check measures from this y.
    const Json lifted = node(c.held);
    const float lastX = lifted.at("x").get<float>(), lastY = lifted.at("y").get<float>();
    up({620, 880});
    EXPECT_EQ(spa->activeTool, 0);
    EXPECT_TRUE(spa->eyesOpen->isVisible());
    EXPECT_FALSE(spa->eyesClosed->isVisible());
    // The water is gone at the release itself, before any time passes, while the shower still has
    // to travel home.
    if (c.spray) {
        const Json spray = node(c.spray);
        EXPECT_FLOAT_EQ(spray.at("x").get<float>(), 2000);
        EXPECT_FLOAT_EQ(spray.at("y").get<float>(), 2000);
    }

    runner->wait(0.5);  // eased in: slow at first
    const Json halfway = node(c.held);
    settle();
    const Json held = node(c.held);
    if (c.towel) {
        EXPECT_FLOAT_EQ(held.at("x").get<float>(), lastX);
        EXPECT_FLOAT_EQ(held.at("y").get<float>(), -600);
    } else {
        EXPECT_FLOAT_EQ(held.at("x").get<float>(), c.home.x);
        EXPECT_FLOAT_EQ(held.at("y").get<float>(), c.home.y);
        // Sine-in: less than half the way after half the time.
        const float total = lastY - c.home.y, gone = lastY - halfway.at("y").get<float>();
        // A sine-in slide has covered about 29% of its way at half time. From y 880 to the soap's
        // 102 that is roughly 228 of 778, well under the 389 of an even slide. The check for more
        // than 0 makes sure the slide has begun.
        EXPECT_LT(gone, total / 2);
        EXPECT_GT(gone, 0);
    }
    EXPECT_EQ(held.at("z"), 500);  // nothing lowers it again
}

INSTANTIATE_TEST_SUITE_P(EveryTool, ToolPickUp, ::testing::ValuesIn(kTools), LabelName());

TEST_F(SpaScene, TouchOnNoBoxPicksNothingAndItsMovesOnlyLog) {
    runner->wait(0.6);  // the toolbar has folded
    mark();
    const Json before = dump();
    down(kEmptySpot);
    move({610, 930});
    move({620, 940});
    up({620, 940});
    EXPECT_EQ(spa->activeTool, 0);
    EXPECT_EQ(logs(), (std::vector<std::string>{"610 930", "620 940"}));
    EXPECT_TRUE(effectFiles().empty());
    const Json after = dump();
    for (const Json& n : before.at("nodes")) {
        // Nodes are paired between the two dumps by name, so one without a name has no counterpart
        // to compare with.
        if (n.at("name") == "") continue;
        const Json m = harness::findNode(after, n.at("name"));
        EXPECT_EQ(n.at("x"), m.at("x")) << n.at("name");
        EXPECT_EQ(n.at("y"), m.at("y")) << n.at("name");
    }
}

struct Decoration {
    const char* name;
    int phase;
    Point spot;  // on the decoration, off every tool
};

// Runs through the phases in one scene. Two decorations share phase 2, so goToPhase is also called
// for the phase already reached.
TEST_F(SpaScene, DecorationsCannotBePickedUp) {
    const Decoration decorations[] = {
        {"soapPlate", 1, {80, 50}},      {"scrubPlate", 2, {40, 110}},    {"clumberTool", 2, {320, 42}},
        {"pinkMaskBowl", 3, {100, 100}}, {"faceMaskBowl", 4, {100, 100}}, {"pimpleRemover", 5, {615, 125}},
    };
    for (const Decoration& d : decorations) {
        SCOPED_TRACE(d.name);
        goToPhase(d.phase);
        const Json box = node(d.name).at("box");
        // The box holds left, bottom, right, top. Without this check a spot beside the decoration
        // would pass as well, because a touch on nothing leaves activeTool at 0 too.
        ASSERT_TRUE(box[0] <= d.spot.x && d.spot.x <= box[2] && box[1] <= d.spot.y && d.spot.y <= box[3]);
        down(d.spot);
        EXPECT_EQ(spa->activeTool, 0);
        up(d.spot);
    }
}

TEST_F(SpaScene, ToolsOfThePhaseJustLeftCannotBePickedWhileSliding) {
    tap(kPhaseForward);
    // No time has passed since the tap, so the soap still lies under the touch. That leaves the
    // phase as the reason it isn't picked up, rather than its position.
    ASSERT_TRUE(spa->soap->getBoundingBox().containsPoint({kSoap.x, kSoap.y}));
    down(kSoap);
    EXPECT_EQ(spa->activeTool, 0);
    up(kSoap);
}

// The phase buttons come before the tool tests, so the same touch can pick a
// tool of the phase it has just brought in.
TEST_F(SpaScene, PhaseButtonActsBeforeTheToolTestsOfTheSameTouch) {
    // The scrubber is placed under the button while phase 1 is still on, when it can't be picked.
    // Tool 4 below is therefore possible only if the button changed the phase before the tools
    // were tested.
    spa->scrubber->setPosition({kPhaseForward.x, kPhaseForward.y});
    down(kPhaseForward);
    EXPECT_EQ(spa->phase, 2);
    EXPECT_EQ(spa->activeTool, 4);
    up(kPhaseForward);

    // Wait for the slides first: one still running on the soap would overwrite the position set
    // next. The same check then runs backwards, from phase 2 to the soap of phase 1.
    settle();
    spa->soap->setPosition({kPhaseBack.x, kPhaseBack.y});
    down(kPhaseBack);
    EXPECT_EQ(spa->phase, 1);
    EXPECT_EQ(spa->activeTool, 1);
}

TEST_F(SpaScene, MoreButtonWobblesAndShowsTheInterstitial) {
    tap(kMoreButton);
    const std::vector<Recorded> ads = since("ad");
    ASSERT_EQ(ads.size(), 1u);
    EXPECT_EQ(ads[0].body.at("call"), "showChartboostInterstitial");
    EXPECT_EQ(spa->moreButton->getNumberOfRunningActions(), 2);  // the idle pulse goes on
    EXPECT_EQ(spa->activeTool, 0);
}

TEST_F(SpaScene, TouchInTheSceneFoldsAnOpenToolbarAndStillActs) {
    tap({84, 762});  // the menu button
    // The toolbar must really be open, or the fold expected below would prove nothing. The mark
    // that follows keeps the sound of opening it out of the effects compared later.
    ASSERT_FALSE(spa->toolbarClosed);
    mark();
    tap(kPhaseForward);
    EXPECT_TRUE(spa->toolbarClosed);
    EXPECT_EQ(spa->phase, 2);
    EXPECT_EQ(effectFiles(), std::vector<std::string>{"Button.mp3"});  // no toolbar click
    // toolbarClosed changes with the touch, but the items are looked at once the fold has had time
    // to end.
    runner->wait(0.6);
    EXPECT_FALSE(harness::findNode(dump(), "homeItem").at("enabled"));
}

}  // namespace
}  // namespace spatest
