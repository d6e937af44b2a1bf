// The phase buttons, the tool-set swaps and the scene's own buttons.
#include "tests/spa/spa_fixture.h"

namespace spatest {
namespace {

// The y serves twice: a set slides out sideways, so a tool that has left is still expected at its
// desk y and only its x differs.
struct DeskPlace {
    const char* name;
    float x, y;
};

// The tools of each phase at their desk places.
const std::vector<std::vector<DeskPlace>> kDeskSets = {
    {{"soapPlate", 147, 68}, {"soap", 149, 102}, {"shower1", 406, 90}, {"deskTowel1", 637, 72}},
    {{"scrubPlate", 100, 95},
     {"scrubber", 140, 80},
     {"clumberTool", 320, 55},
     {"eyeMaskToolLeft", 270, 90},
     {"eyeMaskToolRight", 360, 90},
     {"shower2", 485, 90},
     {"deskTowel2", 655, 72}},
    {{"pinkMaskBowl", 147, 95}, {"pinkBrush", 190, 80}, {"shower3", 406, 90}, {"deskTowel3", 637, 72}},
    {{"faceMaskBowl", 147, 95}, {"faceMaskBrush", 190, 80}, {"shower4", 406, 90}, {"deskTowel4", 637, 72}},
    {{"tweezers", 260, 60}, {"pimpleRemover", 580, 100}, {"pimpleBrush", 540, 60}},
};

// Where a swap puts a mask: 380 is its working place, -500 and 1524 are off to either side. It
// can't be derived from leftSetX: stepping from 3 to 2 puts pinkMask at -500 while its tools slide
// to 1524.
struct MaskPlace {
    const char* name;
    float x;
};

// One tap and the state expected after it. Each row starts from what the row before left, so the
// order of kWalk matters. phaseStep counts from 0 and phase from 1. The log carries the count
// before it is clamped: one tap past phase 5 logs "Next : 5" while phaseStep stays 4, and one past
// phase 1 logs -1 while it stays 0.
struct PhaseStep {
    const char* label;
    bool forward;
    int phaseStep, phase;
    const char* log;
    int forwardOpacity, backOpacity;
    bool clicks;
    std::vector<MaskPlace> masks;  // placed at once, transparent
    int leftSet;                   // the set that slides out, 0 for none
    float leftSetX;
};

// Forward through all five phases, one step past the end, back through all of
// them and one step past the start, in one scene.
const PhaseStep kWalk[] = {
    {"1 to 2", true, 1, 2, "Next : 1", 255, 255, true, {{"soapMask", -500}, {"scrubMask", 380}}, 1, -500},
    {"2 to 3", true, 2, 3, "Next : 2", 255, 255, true, {{"scrubMask", -500}, {"pinkMask", 380}}, 2, -500},
    {"3 to 4", true, 3, 4, "Next : 3", 255, 255, true, {{"pinkMask", -500}, {"faceMask", 380}}, 3, -500},
    {"4 to 5", true, 4, 5, "Next : 4", 50, 255, true, {{"faceMask", -500}}, 4, -500},
    {"past 5", true, 4, 5, "Next : 5", 50, 255, false, {}, 0, 0},
    {"5 to 4", false, 3, 4, "Next : 3", 255, 255, true, {{"faceMask", 380}}, 5, 1524},
    {"4 to 3", false, 2, 3, "Next : 2", 255, 255, true, {{"pinkMask", 380}, {"faceMask", 1524}}, 4, 1524},
    {"3 to 2", false, 1, 2, "Next : 1", 255, 255, true, {{"pinkMask", -500}, {"scrubMask", 380}}, 3, 1524},
    {"2 to 1", false, 0, 1, "Next : 0", 255, 50, true, {{"soapMask", 380}, {"scrubMask", -500}}, 2, 1524},
    {"past 1", false, 0, 1, "Next : -1", 255, 50, false, {}, 0, 0},
};

TEST_F(SpaScene, PhaseButtonsWalkThroughEveryToolSetAndClampAtTheEnds) {
    for (const PhaseStep& step : kWalk) {
        SCOPED_TRACE(step.label);
        // Lather left on a mask must not survive a swap.
        for (eng::Sprite* mask : {spa->soapMask, spa->scrubMask, spa->pinkMask, spa->faceMask}) {
            // 120 is neither cleared (0) nor fully lathered (255), so the checks below can tell a
            // mask the swap has reset from one it left alone.
            mask->setOpacity(120);
        }
        // Marked after the previous step has settled, so the log line and the click compared below
        // belong to this tap alone.
        mark();
        tap(step.forward ? kPhaseForward : kPhaseBack);

        EXPECT_EQ(spa->phaseStep, step.phaseStep);
        EXPECT_EQ(spa->phase, step.phase);
        EXPECT_EQ(logs(), std::vector<std::string>{step.log});
        EXPECT_EQ(spa->phaseForwardButton->getOpacity(), step.forwardOpacity);
        EXPECT_EQ(spa->phaseBackButton->getOpacity(), step.backOpacity);
        EXPECT_EQ(effectFiles(),
                  step.clicks ? std::vector<std::string>{"Button.mp3"} : std::vector<std::string>{});
        // Rows without masks are the taps past either end. The masks keeping their 120 shows that
        // no swap ran at all, not merely that the phase number was held.
        if (step.masks.empty()) {
            for (eng::Sprite* mask : {spa->soapMask, spa->scrubMask, spa->pinkMask, spa->faceMask}) {
                EXPECT_EQ(mask->getOpacity(), 120) << mask->getName();
            }
        }
        // Read before settle(), so a mask that slid into place like the tools would fail here. The
        // step from 4 to 5 lists just faceMask leaving, as no mask comes in for phase 5.
        for (const MaskPlace& m : step.masks) {
            const Json mask = node(m.name);
            EXPECT_FLOAT_EQ(mask.at("x").get<float>(), m.x) << m.name;
            EXPECT_FLOAT_EQ(mask.at("y").get<float>(), 524) << m.name;
            EXPECT_EQ(mask.at("opacity"), 0) << m.name;
        }
        // The pressed button wobbles even when nothing else happens.
        EXPECT_GT(
            (step.forward ? spa->phaseForwardButton : spa->phaseBackButton)->getNumberOfRunningActions(), 0);

        settle();
        // Phases count from 1 and the sets from 0, so phase 3 reads kDeskSets[2]. For a tap past
        // an end this checks that the current tools stayed on the desk.
        for (const DeskPlace& t : kDeskSets[step.phase - 1]) {
            const Json tool = node(t.name);
            EXPECT_FLOAT_EQ(tool.at("x").get<float>(), t.x) << t.name;
            EXPECT_FLOAT_EQ(tool.at("y").get<float>(), t.y) << t.name;
        }
        // leftSet is a phase number too, with 0 kept free for "nothing left". From 1 to 2 it is 1,
        // so the four nodes of kDeskSets[0] must stand at x -500 with their y unchanged.
        if (step.leftSet != 0) {
            for (const DeskPlace& t : kDeskSets[step.leftSet - 1]) {
                const Json tool = node(t.name);
                EXPECT_FLOAT_EQ(tool.at("x").get<float>(), step.leftSetX) << t.name;
                EXPECT_FLOAT_EQ(tool.at("y").get<float>(), t.y) << t.name;
            }
        }
        // Wobble over: the button is back at full size.
        EXPECT_FLOAT_EQ(spa->phaseForwardButton->getScaleX(), 1.0f);
        EXPECT_FLOAT_EQ(spa->phaseBackButton->getScaleY(), 1.0f);
    }
}

// No settle() between the taps: placing and clearing the masks has to happen within the tap
// itself, without waiting for the tools to finish sliding.
TEST_F(SpaScene, LatherLeftOnTheFaceIsGoneAfterSteppingBackAndForth) {
    spa->soapMask->setOpacity(200);
    tap(kPhaseForward);
    tap(kPhaseBack);
    const Json soapMask = node("soapMask");
    EXPECT_FLOAT_EQ(soapMask.at("x").get<float>(), 380);
    EXPECT_EQ(soapMask.at("opacity"), 0);
}

// The second tap comes while the first swap is still sliding, so the scrubber is on its way in
// when it is sent out again.
TEST_F(SpaScene, TwoQuickTapsStartTheSecondSwapAtOnce) {
    tap(kPhaseForward);
    tap(kPhaseForward);
    EXPECT_EQ(spa->phase, 3);
    EXPECT_EQ(effectCount("Button.mp3"), 2);
    settle();
    EXPECT_TRUE(near(spa->pinkBrush->getPosition(), 190, 80));
    // The slide out has to win over the unfinished slide in, which would have ended at 140. The
    // soap, sent off by the first tap, must also complete its way out although a second swap began
    // meanwhile.
    EXPECT_FLOAT_EQ(spa->scrubber->getPositionX(), -500);
    EXPECT_FLOAT_EQ(spa->soap->getPositionX(), -500);
}

// Two taps forward and one back go from phase 1 to 3 and end in 2, so both directions are covered
// by the one check for silence.
TEST_F(SpaScene, WithSoundOffPhasesChangeSilently) {
    open(0);
    tap(kPhaseForward);
    tap(kPhaseForward);
    tap(kPhaseBack);
    EXPECT_EQ(spa->phase, 2);
    EXPECT_TRUE(effectFiles().empty());
}

TEST_F(SpaScene, SceneBackButtonOnlyWobbles) {
    // Comparing the whole fields object catches a change in any field the dump reports, without
    // having to name them here.
    const Json before = dump().at("fields");
    tap(kSceneBack);
    EXPECT_GT(spa->backButton->getNumberOfRunningActions(), 0);
    EXPECT_EQ(dump().at("fields"), before);
    EXPECT_TRUE(effectFiles().empty());
    EXPECT_TRUE(since("scene").empty());
    EXPECT_TRUE(since("ad").empty());
    // Long enough for the wobble to run out. Both axes are checked because a wobble cut short
    // could leave either one stretched.
    runner->wait(0.7);
    EXPECT_FLOAT_EQ(spa->backButton->getScaleX(), 1.0f);
    EXPECT_FLOAT_EQ(spa->backButton->getScaleY(), 1.0f);
}

TEST_F(SpaScene, ForwardButtonLeadsThroughTheLoadingScreenToMakeup) {
    // Set to 0 first, so that the 1 expected below must come from the tap.
    runner->set("levelNo", 0);
    tap(kSceneForward);
    EXPECT_EQ(levelNo, 1);
    EXPECT_EQ(effectFiles(), std::vector<std::string>{"Button.mp3"});
    const std::vector<Recorded> ads = since("ad");
    // ASSERT rather than EXPECT: it ends the test on a wrong count, before ads[0] is read from
    // what may be an empty vector.
    ASSERT_EQ(ads.size(), 1u);
    EXPECT_EQ(ads[0].body.at("call"), "hideBanner");
    const std::vector<Recorded> scenes = since("scene");
    ASSERT_EQ(scenes.size(), 1u);
    EXPECT_EQ(scenes[0].body.at("op"), "replace");
    EXPECT_EQ(scenes[0].body.at("to"), "LoadingScreen");
    EXPECT_FLOAT_EQ(scenes[0].body.at("fade").get<float>(), 1.5f);

    // Just longer than the 1.5 second fade, so the loading screen has become the running scene.
    // After that nothing is tapped: it has to move on to MakeUpScene by itself within the 12
    // seconds.
    runner->wait(1.6);
    EXPECT_EQ(dump().at("scene"), "LoadingScreen");
    runner->wait(12);
    EXPECT_EQ(dump().at("scene"), "MakeUpScene");
}

// Sound off may drop the click but nothing else: the scene is still replaced and levelNo still
// set.
TEST_F(SpaScene, ForwardButtonWithSoundOffLeavesSilently) {
    open(0);
    tap(kSceneForward);
    EXPECT_TRUE(effectFiles().empty());
    EXPECT_EQ(since("scene").size(), 1u);
    EXPECT_EQ(levelNo, 1);
}

}  // namespace
}  // namespace spatest
