// What each tool does to the face while a finger drags it.
#include "tests/spa/spa_fixture.h"

namespace spatest {
namespace {

// A stroke across the middle of the face, and one along the desk well below it.
constexpr Point kFaceLeft{330, 470};
// The stroke's middle is (385, 525), and both of its ends lie on the face, so every move of a rub
// along it counts.
constexpr Point kFaceRight{440, 580};
constexpr Point kDeskLeft{150, 200};
constexpr Point kDeskRight{600, 200};

// One row per tool. The label names the case and is also the node looked up in the dump, while
// mask and applied are the names of a node and of a dumped field, so these strings have to match
// the scene's own.
struct LatherCase {
    const char* label;
    int tool, phase;
    Point deskPlace;
    const char* mask;
    const char* applied;
    const char* sound;
};
// GoogleTest finds this overload by the argument's type and prints the label in a failure message
// instead of the struct's raw bytes.
void PrintTo(const LatherCase& c, std::ostream* os) { *os << c.label; }

// Three of the four tools share one sound file, so the file alone does not tell which tool is
// sounding.
const LatherCase kLatherTools[] = {
    {"soap", 1, 1, kSoap, "soapMask", "soapApplied", "Soap.mp3"},
    {"scrubber", 4, 2, kScrubber, "scrubMask", "scrubApplied", "Scrubber.mp3"},
    {"pinkBrush", 9, 3, kPinkBrush, "pinkMask", "pinkMaskApplied", "Scrubber.mp3"},
    {"faceMaskBrush", 12, 4, kFaceMaskBrush, "faceMask", "faceMaskApplied", "Scrubber.mp3"},
};

// The parameter comes in through WithParamInterface because SpaScene already brings the test base
// class, which TestWithParam would add a second time.
class Lathering : public SpaScene, public ::testing::WithParamInterface<LatherCase> {
protected:
    int maskOpacity() { return node(GetParam().mask).at("opacity"); }
    int field(const char* name) { return dump().at("fields").at(name); }
};

// Rubbed along the desk it only follows the finger and sounds; over the face
// it lays its mask 5 at a time, opaque after 51 moves.
TEST_P(Lathering, LaysItsMaskOnlyOverTheFace) {
    const LatherCase& c = GetParam();
    goToPhase(c.phase);
    down(c.deskPlace);
    // Ten moves end in the middle of the stroke, at x = (150 + 600) / 2 = 375. None of them
    // touches the face, so the mask and its applied field must stay at 0.
    rub(kDeskLeft, kDeskRight, 10);
    const Json tool = node(c.label);
    EXPECT_TRUE(
        near({tool.at("x").get<float>(), tool.at("y").get<float>()}, 375, 200));  // the rub's last point
    // Holding a tool is enough to close the eyes; it need not be over the face.
    EXPECT_TRUE(spa->eyesClosed->isVisible());
    EXPECT_EQ(maskOpacity(), 0);
    EXPECT_EQ(field(c.applied), 0);
    EXPECT_EQ(spa->phase, c.phase);

    // 50 moves of 5 give 250, one step short of opaque. The applied field is already 1, so it
    // means touched and not finished.
    rub(kFaceLeft, kFaceRight, 50);
    EXPECT_EQ(maskOpacity(), 250);
    EXPECT_EQ(field(c.applied), 1);
    rub(kFaceRight, kFaceLeft, 1);
    EXPECT_EQ(maskOpacity(), 255);
    // Five more moves would add 25, but the opacity has to stop at 255.
    rub(kFaceLeft, kFaceRight, 5);
    EXPECT_EQ(maskOpacity(), 255);

    // One looping sound from the first rub to the release.
    const std::vector<Recorded> started = since("effect");
    // The desk and face rubs make 66 moves together, yet only one sound may have started.
    ASSERT_EQ(started.size(), 1u);
    EXPECT_EQ(started[0].body.at("file"), c.sound);
    EXPECT_EQ(started[0].body.at("loop"), true);
    up(kFaceLeft);
    // The release stops exactly the id that was started, and nothing else.
    EXPECT_EQ(stoppedIds(), std::vector<unsigned>{started[0].body.at("id").get<unsigned>()});
}

INSTANTIATE_TEST_SUITE_P(EveryLatheringTool, Lathering, ::testing::ValuesIn(kLatherTools), LabelName());

// One row per shower, with the tool that lays the mask it rinses off. The mask is a node name, and
// chimed is the dumped field that remembers the chime.
struct ShowerCase {
    const char* label;
    int phase;
    Point latherTool, shower;
    const char* mask;
    const char* chimed;
};
void PrintTo(const ShowerCase& c, std::ostream* os) { *os << c.label; }

const ShowerCase kShowers[] = {
    {"shower1", 1, kSoap, kShower1, "soapMask", "soapMaskChimed"},
    {"shower2", 2, kScrubber, kShower2, "scrubMask", "scrubMaskChimed"},
    {"shower3", 3, kPinkBrush, kShower3, "pinkMask", "pinkMaskChimed"},
    {"shower4", 4, kFaceMaskBrush, kShower4, "faceMask", "faceMaskChimed"},
};

// Each case first lathers with the phase's own tool and then rinses with its shower, so the
// opacity at the start is known exactly.
class Rinsing : public SpaScene, public ::testing::WithParamInterface<ShowerCase> {
protected:
    int maskOpacity() { return node(GetParam().mask).at("opacity"); }

    // The number of moves sets the opacity at 5 a move: 51 moves give 255 and 50 give 250. The
    // tool is released and settled before the shower is picked up.
    void latherFully(int moves) {
        down(GetParam().latherTool);
        rub(kFaceLeft, kFaceRight, moves);
        up(kFaceRight);
        settle();
    }
};

// Rinsing takes 3 a move: an opaque mask is gone after 85 moves inside it, and
// the chime sounds once, when it is.
TEST_P(Rinsing, AnOpaqueMaskIsGoneAfter85MovesAndChimesOnce) {
    const ShowerCase& c = GetParam();
    goToPhase(c.phase);
    latherFully(51);
    ASSERT_EQ(maskOpacity(), 255);
    mark();

    down(c.shower);
    move({380, 520});
    // With the move before it this makes 84 moves, which take 252 from 255 and leave 3. The chime
    // must still be silent.
    rub({300, 420}, {460, 640}, 83);
    EXPECT_EQ(maskOpacity(), 3);
    EXPECT_EQ(effectCount("Towel (4).mp3"), 0);
    // The 85th move takes the last 3, and the chime comes with that same move.
    move({380, 520});
    EXPECT_EQ(maskOpacity(), 0);
    EXPECT_EQ(effectCount("Towel (4).mp3"), 1);
    EXPECT_EQ(dump().at("fields").at(c.chimed), 1);
    // These moves cross a mask that is already gone, and so do those after the second pick-up.
    // Neither may chime again, so the memory of the chime has to outlive the release.
    rub({300, 420}, {460, 640}, 10);
    up({460, 640});
    settle();
    down(c.shower);
    rub({300, 420}, {460, 640}, 10);
    EXPECT_EQ(effectCount("Towel (4).mp3"), 1);
    EXPECT_EQ(effectCount("Shower.mp3"), 2);  // one loop per pick-up
}

// A mask never fully lathered (250) is gone after 83 moves, its last step 4 to 0.
TEST_P(Rinsing, AMaskAt250IsGoneAfter83Moves) {
    const ShowerCase& c = GetParam();
    goToPhase(c.phase);
    latherFully(50);
    ASSERT_EQ(maskOpacity(), 250);
    down(c.shower);
    // 82 moves take 246 from 250 and leave 4. One more step of 3 would leave 1, but the mask is
    // expected to be gone.
    rub({300, 420}, {460, 640}, 82);
    EXPECT_EQ(maskOpacity(), 4);
    rub({300, 420}, {460, 640}, 1);
    EXPECT_EQ(maskOpacity(), 0);
}

INSTANTIATE_TEST_SUITE_P(EveryShower, Rinsing, ::testing::ValuesIn(kShowers), LabelName());

// With no soap laid on, the mask is already at 0, so the first move finds it rinsed. The shower's
// loop starts before the chime, and the second pick-up starts a new loop but no new chime.
TEST_F(SpaScene, ShoweringBeforeAnySoapChimesAtOnceAndNeverAgain) {
    down(kShower1);
    move({380, 500});
    EXPECT_EQ(effectFiles(), (std::vector<std::string>{"Shower.mp3", "Towel (4).mp3"}));
    rub({300, 420}, {460, 640}, 20);
    up({460, 640});
    settle();
    down(kShower1);
    rub({300, 420}, {460, 640}, 20);
    EXPECT_EQ(effectCount("Shower.mp3"), 2);
    EXPECT_EQ(effectCount("Towel (4).mp3"), 1);
}

// The shower follows the finger and the water sits beside its head.
TEST_F(SpaScene, ShowerHeadsAndWaterFollowTheFinger) {
    down(kShower1);
    move({400, 500});
    // The first shower's head is right under the finger and its water is 40 to the left and 45 up.
    EXPECT_TRUE(near(spa->washes[0].shower->getPosition(), 400, 500));
    EXPECT_TRUE(near(spa->washes[0].spray.get()->getPosition(), 360, 545));
    EXPECT_EQ(node("spray1").at("z"), 550);
    EXPECT_EQ(spa->phase, 1);
    up({400, 500});

    goToPhase(2);
    down(kShower2);
    move({400, 500});
    // The second shower is held differently: the head itself is 40 left and 45 up from the finger,
    // and the water is another 47 to the left at the same height.
    EXPECT_TRUE(near(spa->washes[1].shower->getPosition(), 360, 545));
    EXPECT_TRUE(near(spa->washes[1].spray.get()->getPosition(), 313, 545));
    EXPECT_EQ(node("spray2").at("z"), 500);
    EXPECT_TRUE(spa->washes[1].spray.get()->isActive());
}

// The dirt comes off only once the soap, the scrubber and both brushes have
// each touched the face.
TEST_F(SpaScene, DirtFadesOnlyAfterAllFourToolsTouchedTheFace) {
    struct Step {
        int phase;
        Point latherTool, shower;
    };
    // The first three phases in order, each with one touch of its tool and a short rinse. The dirt
    // must stay opaque through all three.
    const Step steps[] = {{1, kSoap, kShower1}, {2, kScrubber, kShower2}, {3, kPinkBrush, kShower3}};
    for (const Step& s : steps) {
        SCOPED_TRACE(s.phase);
        goToPhase(s.phase);
        down(s.latherTool);
        move({384, 524});
        up({384, 524});
        down(s.shower);
        rub({300, 420}, {460, 640}, 6);
        up({460, 640});
        EXPECT_EQ(spa->dirtLayer->getOpacity(), 255);
    }
    // The fourth shower is tried before its brush has touched the face. With only three of the
    // four tools used, the dirt must still not fade.
    goToPhase(4);
    down(kShower4);
    rub({300, 420}, {460, 640}, 6);
    up({460, 640});
    EXPECT_EQ(spa->dirtLayer->getOpacity(), 255);

    // A single move on the face is enough to count as a touch; the mask need not be opaque.
    down(kFaceMaskBrush);
    move({384, 524});
    up({384, 524});
    settle();
    down(kShower4);
    // Five moves of 3 take 15, so the dirt goes from 255 to 240.
    rub({300, 420}, {460, 640}, 5);
    EXPECT_EQ(spa->dirtLayer->getOpacity(), 240);
    move({700, 950});  // outside the dirt
    EXPECT_EQ(spa->dirtLayer->getOpacity(), 240);
}

// All ten drops wet together under the shower, far ones too, and the towel
// dries all ten together: the move that dries them starts ten star bursts.
TEST_F(SpaScene, DropsWetAndDryTogetherWithTenStarBursts) {
    // Reads all ten opacities at once, so one comparison shows both the value and that no drop
    // differs from the others.
    auto opacities = [this] {
        std::vector<int> o;
        for (eng::Sprite* d : spa->drops) o.push_back(d->getOpacity());
        return o;
    };
    down(kShower1);
    move({420, 600});
    EXPECT_EQ(opacities(), std::vector<int>(10, 3));
    // With the move before it this makes 82 moves of 3, which is 246.
    rub({300, 420}, {460, 640}, 81);
    EXPECT_EQ(opacities(), std::vector<int>(10, 246));
    // The 83rd move goes from 246 straight to 255, not to 249.
    move({380, 500});
    EXPECT_EQ(opacities(), std::vector<int>(10, 255));
    move({700, 950});  // outside the mask: no more water
    up({700, 950});
    settle();

    down(kDeskTowel1);
    // 84 moves take 252 from 255. At 3 the drops are not dry yet, so no star may have appeared.
    rub({200, 300}, {560, 700}, 84);
    EXPECT_EQ(opacities(), std::vector<int>(10, 3));
    EXPECT_EQ(starBursts(), 0);
    // The 85th move brings all ten drops to 0 and starts the bursts. The towel's own position is
    // exactly the finger's, with no offset.
    move({380, 500});
    EXPECT_EQ(opacities(), std::vector<int>(10, 0));
    EXPECT_EQ(starBursts(), 10);
    const Json stars = node("starsEmitter");
    EXPECT_FLOAT_EQ(stars.at("x").get<float>(), 375);
    EXPECT_FLOAT_EQ(stars.at("y").get<float>(), 412);
    EXPECT_EQ(stars.at("z"), 100);
    EXPECT_TRUE(near(spa->washes[0].bigTowel->getPosition(), 380, 500));

    rub({200, 300}, {560, 700}, 10);  // dry drops: nothing more happens
    EXPECT_EQ(starBursts(), 10);
    EXPECT_EQ(opacities(), std::vector<int>(10, 0));
    up({560, 700});

    runner->wait(3);  // the bursts end and remove themselves
    EXPECT_EQ(starBursts(), 0);
    // The scene's handle must read as empty once the bursts have gone, so later code cannot reach
    // a removed emitter through it.
    EXPECT_FALSE(spa->starsEmitter);
}

// The drops are at 0 from the start, so the stars depend on wet drops becoming dry and not on the
// opacity being 0.
TEST_F(SpaScene, TowelOnDryFaceChangesNothing) {
    down(kDeskTowel1);
    rub({200, 300}, {560, 700}, 20);
    for (eng::Sprite* d : spa->drops) EXPECT_EQ(d->getOpacity(), 0);
    EXPECT_EQ(starBursts(), 0);
    EXPECT_EQ(spa->phase, 1);
}

// One row per eye: where the mask is picked up, where the eye is, and the names of three nodes,
// namely the mask on the face, the tool on the desk and the marker that the tool has to reach.
struct EyeCase {
    const char* label;
    int tool;
    Point deskPlace, target;
    const char* onFace;
    const char* deskTool;
    const char* targetName;
};
void PrintTo(const EyeCase& c, std::ostream* os) { *os << c.label; }

const EyeCase kEyes[] = {
    {"left", 5, kEyeMaskToolLeft, {291, 527}, "eyeMaskOnLeft", "eyeMaskToolLeft", "eyeTargetLeft"},
    {"right", 6, kEyeMaskToolRight, {480, 531}, "eyeMaskOnRight", "eyeMaskToolRight", "eyeTargetRight"},
};

class EyeMasks : public SpaScene, public ::testing::WithParamInterface<EyeCase> {};

// Dragged onto its eye the mask lies there at once, the finger still down;
// the hidden desk tool still answers touches and slides back home.
TEST_P(EyeMasks, LaidOnTheEyeOnceTheFingerReachesIt) {
    const EyeCase& c = GetParam();
    goToPhase(2);
    down(c.deskPlace);
    // Stops after nine tenths of the way. For the left eye, going from (270, 90) to (291, 527),
    // that is about (289, 483), some 44 below the eye, and nothing may have happened yet.
    travel(c.deskPlace,
           {c.deskPlace.x + (c.target.x - c.deskPlace.x) * 0.9f,
            c.deskPlace.y + (c.target.y - c.deskPlace.y) * 0.9f},
           9);  // just below the eye's box
    EXPECT_EQ(node(c.onFace).at("visible"), false);
    EXPECT_TRUE(effectFiles().empty());
    move(c.target);
    EXPECT_EQ(node(c.onFace).at("visible"), true);
    EXPECT_EQ(node(c.deskTool).at("visible"), false);
    EXPECT_EQ(effectFiles(), std::vector<std::string>{"Button.mp3"});
    // Once used, the marker is sent far off the screen, so further moves over the eye find nothing
    // to hit. That is why the rub below adds no second click.
    const Json target = node(c.targetName);
    EXPECT_FLOAT_EQ(target.at("x").get<float>(), 10000);
    EXPECT_FLOAT_EQ(target.at("y").get<float>(), 10000);
    rub(c.target, {c.target.x + 20, c.target.y}, 5);
    EXPECT_EQ(effectCount("Button.mp3"), 1);
    up(c.target);
    settle();
    const Json deskTool = node(c.deskTool);
    EXPECT_TRUE(
        near({deskTool.at("x").get<float>(), deskTool.at("y").get<float>()}, c.deskPlace.x, c.deskPlace.y));

    // Being hidden does not take the tool out of use: it becomes the active tool and closes the
    // eyes, and the release opens them again.
    down(c.deskPlace);
    EXPECT_EQ(spa->activeTool, c.tool);
    EXPECT_TRUE(spa->eyesClosed->isVisible());
    up(c.deskPlace);
    EXPECT_TRUE(spa->eyesOpen->isVisible());

    // Laid on: still there through the later phases, desk tool hidden when phase 2 returns.
    goToPhase(5);
    goToPhase(2);
    EXPECT_EQ(node(c.onFace).at("visible"), true);
    EXPECT_EQ(node(c.deskTool).at("visible"), false);
}

INSTANTIATE_TEST_SUITE_P(BothEyes, EyeMasks, ::testing::ValuesIn(kEyes), LabelName());

// Letting go away from the eye lays nothing on, makes no click and leaves the marker unused. The
// mask slides back to its place at (270, 90), still visible.
TEST_F(SpaScene, EyeMaskDroppedOffTheEyeGoesBackToTheDesk) {
    goToPhase(2);
    down(kEyeMaskToolLeft);
    travel(kEyeMaskToolLeft, {620, 700}, 8);
    up({620, 700});
    settle();
    EXPECT_TRUE(near(spa->eyeMaskToolLeft->getPosition(), 270, 90));
    EXPECT_TRUE(spa->eyeMaskToolLeft->isVisible());
    EXPECT_FALSE(spa->eyeMaskOnLeft->isVisible());
    EXPECT_TRUE(effectFiles().empty());
}

TEST_F(SpaScene, TweezersPluckEveryHairWithAPinch) {
    goToPhase(5);
    down(kTweezers);
    travel(kTweezers, {402, 543}, 6);  // the tip now just left of the first hair
    for (eng::Sprite* hair : spa->browHairs) ASSERT_EQ(hair->getNumberOfRunningActions(), 0);
    // The tweezers sit 80 left and 28 up from the finger, and their tip 140 left and 57 up. The
    // hairs are met by the tip, so the finger has to pass well to their right.
    EXPECT_TRUE(near(spa->tweezers->getPosition(), 322, 571));
    EXPECT_TRUE(near(spa->tweezerTip->getPosition(), 262, 600));

    int pinches = 0;
    for (int i = 1; i <= 40; ++i) {
        const int before = effectCount("Twizzer.mp3");
        // 40 moves of 6.5 take the finger from 402 to 662, and so the tip from 262 to 522, across
        // the brows.
        move({402 + 6.5f * i, 543});
        // A rise in the sound count marks this very move as a pinch. The picture is checked at
        // once because the tweezers open again later.
        if (effectCount("Twizzer.mp3") > before) {
            ++pinches;
            EXPECT_EQ(spa->tweezers->getPictureFile(), "eyebrowremover_2.png");
        }
    }
    // Only a lower bound on the pinches; the loop after the release checks the hairs one by one.
    EXPECT_GE(pinches, 8);
    const std::vector<std::string> files = effectFiles();
    ASSERT_FALSE(files.empty());
    // This sound comes once, ahead of the first pinch, and its field keeps it from being repeated.
    EXPECT_EQ(files[0], "Twizzer (3).mp3");
    EXPECT_EQ(effectCount("Twizzer (3).mp3"), 1);
    EXPECT_EQ(dump().at("fields").at("tweezerSoundPlayed"), 1);

    up({662, 543});
    // Gives the plucked hairs time to finish their fall to (200, -500), below the screen, turning
    // on the way.
    runner->wait(1.6);
    EXPECT_EQ(spa->tweezers->getPictureFile(), "eyebrowremover_1.png");
    for (eng::Sprite* hair : spa->browHairs) {
        EXPECT_TRUE(near(hair->getPosition(), 200, -500)) << hair->getName();
        EXPECT_NE(hair->getRotation(), 0) << hair->getName();
    }
}

TEST_F(SpaScene, PimpleBrushRemovesEachPimpleWithItsOwnBurst) {
    goToPhase(5);
    const Point pimples[] = {{257, 448}, {313, 471}, {309, 373}, {382, 329}, {448, 369},
                             {500, 458}, {436, 473}, {382, 565}, {355, 631}, {442, 656}};
    down(kPimpleBrush);
    Point at = kPimpleBrush;
    for (const Point& p : pimples) {
        // The brush tip is 138 left and 3 up from the finger, so the finger goes to the opposite
        // side of the pimple. For the first one, (257, 448), that is (395, 445).
        const Point touch{p.x + 138, p.y - 3};
        travel(at, touch, 3);
        // The next stretch starts where the last one ended, so the brush visits all ten pimples
        // without being lifted.
        at = touch;
    }
    // A removed pimple is not destroyed but moved far off the screen, so it can still be read
    // here.
    for (eng::Sprite* pimple : spa->pimples) {
        EXPECT_TRUE(near(pimple->getPosition(), 10000, 10000)) << pimple->getName();
    }
    const std::vector<std::string> files = effectFiles();
    // One sound for the brush itself, which comes first, and one burst for each of the ten
    // pimples.
    ASSERT_EQ(files.size(), 11u);
    EXPECT_EQ(files[0], "pimple remover (1).mp3");
    EXPECT_EQ(effectCount("Pimple Burst.mp3"), 10);
    EXPECT_TRUE(near(spa->pimpleBrush->getPosition(), at.x - 80, at.y + 28));
    EXPECT_TRUE(near(spa->brushTip->getPosition(), at.x - 138, at.y + 3));
    up(at);
    EXPECT_TRUE(near(spa->brushTip->getPosition(), at.x - 138, at.y + 3));  // the marker stays
}

// One row per looping tool. The slot is only the front part of two dumped field names: "soapLoop"
// stands for soapLoopPlaying and soapLoopId.
struct LoopCase {
    const char* label;
    int phase;
    Point deskPlace;
    const char* slot;
    const char* sound;
};
void PrintTo(const LoopCase& c, std::ostream* os) { *os << c.label; }

const LoopCase kLoops[] = {
    {"soap", 1, kSoap, "soapLoop", "Soap.mp3"},
    {"shower1", 1, kShower1, "shower1Loop", "Shower.mp3"},
    {"scrubber", 2, kScrubber, "scrubberLoop", "Scrubber.mp3"},
    {"shower2", 2, kShower2, "shower2Loop", "Shower.mp3"},
    {"pinkBrush", 3, kPinkBrush, "pinkBrushLoop", "Scrubber.mp3"},
    {"shower3", 3, kShower3, "shower3Loop", "Shower.mp3"},
    {"faceMaskBrush", 4, kFaceMaskBrush, "faceMaskBrushLoop", "Scrubber.mp3"},
    {"shower4", 4, kShower4, "shower4Loop", "Shower.mp3"},
};

class LoopSounds : public SpaScene, public ::testing::WithParamInterface<LoopCase> {
protected:
    // Joins the slot's name with "Playing" or "Id", so one function reads both of its fields.
    int slotField(const char* suffix) {
        return dump().at("fields").at(std::string(GetParam().slot) + suffix).get<int>();
    }
    // Asks the audio side whether a sound is running. The slot's own flag could be cleared while
    // the sound went on, so the test checks both.
    bool playing(unsigned id) {
        const Json state = dump();
        for (const Json& e : state.at("audio").at("playing")) {
            if (e.at("id") == id) return true;
        }
        return false;
    }
};

// Started once by the first move, held by its id, stopped by that id on release.
TEST_P(LoopSounds, StartOnceAndStopByIdOnRelease) {
    const LoopCase& c = GetParam();
    goToPhase(c.phase);
    down(c.deskPlace);
    // Picking the tool up is silent; the loop waits for the first move.
    EXPECT_EQ(slotField("Playing"), 0);
    // This row is at height 900, far above the strokes used on the face, so the loop depends on
    // moving the tool and not on touching skin.
    rub({200, 900}, {600, 900}, 8);
    const std::vector<Recorded> started = since("effect");
    ASSERT_EQ(started.size(), 1u);
    EXPECT_EQ(started[0].body.at("file"), c.sound);
    EXPECT_EQ(started[0].body.at("loop"), true);
    const unsigned id = started[0].body.at("id");
    EXPECT_EQ(slotField("Playing"), 1);
    // The slot has to hold the id of the sound really started, because the release stops the sound
    // by that number.
    EXPECT_EQ(static_cast<unsigned>(slotField("Id")), id);
    EXPECT_TRUE(playing(id));

    up({600, 900});
    EXPECT_EQ(stoppedIds(), std::vector<unsigned>{id});
    EXPECT_EQ(slotField("Playing"), 0);
    EXPECT_FALSE(playing(id));

    settle();
    down(c.deskPlace);
    move({300, 900});
    // Both pick-ups are counted here. The second loop must have an id of its own, so the id held
    // from the first cannot be mistaken for it.
    ASSERT_EQ(since("effect").size(), 2u);
    EXPECT_NE(since("effect")[1].body.at("id").get<unsigned>(), id);
}

INSTANTIATE_TEST_SUITE_P(EveryLoopingTool, LoopSounds, ::testing::ValuesIn(kLoops), LabelName());

// The towel, the tweezers and the pimple brush hold no loop, so releasing them must not send a
// stop for any id.
TEST_F(SpaScene, ToolsWithoutALoopStopNothingOnRelease) {
    for (Point p : {kDeskTowel1}) {
        down(p);
        rub({200, 300}, {500, 600}, 5);
        up({500, 600});
    }
    goToPhase(5);
    for (Point p : {kTweezers, kPimpleBrush}) {
        down(p);
        move({700, 950});
        up({700, 950});
    }
    EXPECT_TRUE(stoppedIds().empty());
}

// Every picture changes as with sound on; no sound starts, and the once-only
// sounds are still to come when sound returns.
TEST_F(SpaScene, WithSoundOffEveryEffectHappensSilently) {
    open(0);
    down(kSoap);
    rub(kFaceLeft, kFaceRight, 51);
    up(kFaceLeft);
    EXPECT_EQ(spa->soapMask->getOpacity(), 255);
    settle();
    down(kShower1);
    // 90 moves are more than both changes need: 85 to rinse an opaque mask and 83 to wet the drops
    // fully.
    rub({300, 420}, {460, 640}, 90);
    EXPECT_EQ(spa->soapMask->getOpacity(), 0);
    EXPECT_EQ(spa->drops[0]->getOpacity(), 255);
    up({460, 640});
    down(kDeskTowel1);
    // 85 moves of 3 take the drops from 255 to exactly 0, which starts the ten bursts even without
    // sound.
    rub({300, 420}, {460, 640}, 85);
    EXPECT_EQ(starBursts(), 10);
    up({460, 640});

    goToPhase(5);
    down(kTweezers);
    travel(kTweezers, {402, 543}, 6);
    for (int i = 1; i <= 40; ++i) move({402 + 6.5f * i, 543});
    up({662, 543});
    EXPECT_GT(spa->browHairs[0]->getNumberOfRunningActions(), 0);
    down(kPimpleBrush);
    // The finger's target is the first pimple plus the brush tip's offset, which gives (395, 445).
    travel(kPimpleBrush, {257 + 138, 448 - 3}, 4);
    up({395, 445});
    EXPECT_TRUE(near(spa->pimples[0]->getPosition(), 10000, 10000));

    markCreation();
    EXPECT_TRUE(effectFiles().empty());
    const Json fields = dump().at("fields");
    // The chimed and played flags record that a sound was heard, not that its moment has passed.
    // The mask is already rinsed off, yet its chime still counts as due.
    for (const char* flag : {"soapMaskChimed", "tweezerSoundPlayed", "pimpleSoundPlayed", "soapLoopPlaying",
                             "shower1LoopPlaying"}) {
        EXPECT_EQ(fields.at(flag), 0) << flag;
    }

    // Sound returns in the same scene, where the mask is already at 0. The first shower move
    // therefore starts the loop and then gives the chime that was held back.
    runner->set("MUSIC", 1);
    goToPhase(1);
    down(kShower1);
    move({380, 500});
    EXPECT_EQ(effectFiles(), (std::vector<std::string>{"Shower.mp3", "Towel (4).mp3"}));
}

}  // namespace
}  // namespace spatest
