// The spa scene as it stands when it opens.
#include <algorithm>

#include "tests/spa/spa_fixture.h"

namespace spatest {
namespace {

// One row of the expected scene. The defaults describe a plain node, so a row writes only what
// departs from them; as the values are positional, a row that sets scale must also spell out
// visible and opacity.
struct Expected {
    std::string name;
    std::string picture;  // "" for an emitter
    float x, y;
    int z;
    bool visible = true;
    int opacity = 255;
    float scale = 1;
};

// Every node of the scene's own, in the order it is created.
std::vector<Expected> expectedNodes() {
    std::vector<Expected> e = {
        {"background", "bg_spa.png", 384, 512, 0},
        {"moreButton", "more_btn.png", 710, 365, 100, true, 255, 0.7f},
        {"face", "face_1.png", 384, 512, 0},
        {"eyesOpen", "eyes_openn.png", 385, 512, 10},
        {"eyesClosed", "close eyes.png", 385, 512, 10, false},
        {"towelHead", "towel_head.png", 384, 512, 10},
        {"dirtLayer", "datyface.png", 384, 545, 9},
        {"eyebrows", "eyebrow_Spa.png", 382, 594, 9},
    };
    // The names are left blank here and filled in by index below, so the first row becomes
    // "browHairs[0]". The order of the rows therefore matters as much as their places.
    const Expected hairs[] = {
        {"", "cut_brow_2.png", 278, 602, 10}, {"", "cut_brow_2.png", 310, 584, 10},
        {"", "cut_brow_1.png", 310, 607, 10}, {"", "cut_brow_1.png", 342, 585, 10},
        {"", "cut_brow_4.png", 421, 586, 10}, {"", "cut_brow_3.png", 460, 591, 10},
        {"", "cut_brow_4.png", 467, 615, 10}, {"", "cut_brow_3.png", 503, 609, 10},
    };
    for (int i = 0; i < 8; ++i) {
        Expected h = hairs[i];
        h.name = "browHairs[" + std::to_string(i) + "]";
        e.push_back(h);
    }
    // Phase 1's tools stand on the desk, while those of later phases wait at x = 1524, beyond the
    // 768-wide screen. Big towels and sprays are parked at 2000 and the two tips at 10000, where
    // they touch nothing. The four masks are visible but start at opacity 0, since lathering
    // raises the opacity and does not toggle visibility.
    const std::vector<Expected> middle = {
        {"soapMask", "soapmask.png", 380, 524, 0, true, 0},
        {"scrubMask", "2_mask.png", 380, 524, 0, true, 0},
        {"pinkMask", "3_mask.png", 380, 524, 0, true, 0},
        {"faceMask", "pp_mask.png", 380, 524, 0, true, 0},
        {"faceArea", "dot.png", 384, 524, -1, true, 255, 2.5f},
        {"desk", "desk.png", 383, 54, 0},
        {"soapPlate", "plate_1..png", 147, 68, 10},
        {"soap", "soap_1.png", 149, 102, 10},
        {"shower1", "shower_3.png", 406, 90, 10},
        {"deskTowel1", "towel_4.png", 637, 72, 10},
        {"bigTowel1", "towel.png", 2000, 2000, 10},
        {"spray1", "", 2000, 2000, 11},
        {"phaseForwardButton", "Prew_btn.png", 714, 235, 1000},
        {"phaseBackButton", "next_btn.png", 55, 235, 1000, true, 50},
        {"scrubPlate", "tool_2_.png", 1524, 102, 10},
        {"scrubber", "face scrube_.png", 1524, 60, 10},
        {"clumberTool", "clumber tool.png", 1524, 60, 10},
        {"eyeMaskToolLeft", "eye mask.png", 1524, 60, 10},
        {"eyeMaskToolRight", "eye mask.png", 1524, 60, 10},
        {"eyeMaskOnLeft", "eye mask.png", 290, 529, 10, false},
        {"eyeMaskOnRight", "eye mask.png", 475, 531, 10, false},
        {"shower2", "shower_3.png", 1524, 65, 10},
        {"deskTowel2", "towel_4.png", 1524, 60, 10},
        {"spray2", "", 2000, 2000, 11},
        {"bigTowel2", "towel.png", 2000, 2000, 10},
        {"pinkMaskBowl", "pinkmask_tools_.png", 1524, 102, 10},
        {"pinkBrush", "1_brush_2.png", 1524, 60, 10},
        {"shower3", "shower_3.png", 1524, 65, 10},
        {"deskTowel3", "towel_4.png", 1524, 60, 10},
        {"spray3", "", 2000, 2000, 11},
        {"bigTowel3", "towel.png", 2000, 2000, 10},
        {"faceMaskBowl", "face mask_.png", 1524, 102, 10},
        {"faceMaskBrush", "1_brush.png", 1524, 60, 10},
        {"shower4", "shower_3.png", 1524, 65, 10},
        {"deskTowel4", "towel_4.png", 1524, 60, 10},
        {"spray4", "", 2000, 2000, 11},
        {"bigTowel4", "towel.png", 2000, 2000, 10},
        {"tweezers", "eyebrowremover_1.png", 1524, 60, 10},
        {"pimpleRemover", "pimple remover_2.png", 1524, 100, 10},
        {"pimpleBrush", "pimple remover_brush.png", 1524, 60, 10},
        {"brushTip", "Hide_dot1.png", 10000, 10000, -1},
        {"tweezerTip", "Hide_dot1.png", 10000, 10000, -1},
        {"eyeTargetLeft", "dot.png", 291, 527, -1},
        {"eyeTargetRight", "dot.png", 480, 531, -1},
    };
    e.insert(e.end(), middle.begin(), middle.end());
    const Point pimples[] = {{257, 448}, {355, 631}, {436, 473}, {442, 656}, {500, 458},
                             {313, 471}, {309, 373}, {382, 329}, {448, 369}, {382, 565}};
    // The index in the name is the creation index, so the order of the points above must match the
    // scene's own array.
    for (int i = 0; i < 10; ++i) {
        e.push_back(
            {"pimples[" + std::to_string(i) + "]", "pimpale_single.png", pimples[i].x, pimples[i].y, 10});
    }
    const Point drops[] = {{340, 626}, {430, 638}, {460, 465}, {468, 404}, {379, 551},
                           {421, 340}, {343, 336}, {288, 389}, {282, 471}, {380, 463}};
    // Drops start visible at opacity 0, like the masks; the shower raises their opacity and the
    // towel lowers it again.
    for (int i = 0; i < 10; ++i) {
        e.push_back({"drops[" + std::to_string(i) + "]", "Drops.png", drops[i].x, drops[i].y, 10, true, 0});
    }
    e.push_back({"backButton", "next_btn.png", 630, 800, 500, true, 50});
    e.push_back({"forwardButton", "Prew_btn.png", 715, 800, 500});
    return e;
}

// The layer's direct children in the order they were added.
std::vector<Json> childrenByArrival(const Json& dump) {
    // The dump lists nodes of the whole tree. An empty parent name picks the top level, and the
    // type test removes the layer and the scene themselves, which are not children of the layer.
    // Sorting by "order" makes the result independent of how the dump walks the tree.
    std::vector<Json> children;
    for (const Json& n : dump.at("nodes")) {
        if (n.at("parent") == "" && n.at("type") != "layer" && n.at("type") != "scene") children.push_back(n);
    }
    std::sort(children.begin(), children.end(),
              [](const Json& a, const Json& b) { return a.at("order") < b.at("order"); });
    return children;
}

TEST_F(SpaScene, BuildsEveryNodeInOrderWithItsPictureAndPlace) {
    const std::vector<Json> children = childrenByArrival(dump());
    const std::vector<Expected> expected = expectedNodes();
    // The rows add up to 8 + 8 + 44 + 10 + 10 + 2 = 82, so 83 children are expected. The assertion
    // is fatal because the loop below indexes children by the expected row and would run past the
    // end if some were absent.
    ASSERT_EQ(children.size(), expected.size() + 1);  // and the toolbar's menu, last

    for (size_t i = 0; i < expected.size(); ++i) {
        const Expected& want = expected[i];
        const Json& got = children[i];
        // Puts the expected node's name into a failure message, which would otherwise show only
        // bare values. If one node is created out of turn, the rows after it fail too, so the
        // first failing name is the one to look at.
        SCOPED_TRACE(want.name);
        EXPECT_EQ(got.at("name"), want.name);
        // An emitter has no picture to compare, so its particle file is checked instead; the four
        // sprays share the same one.
        if (want.picture.empty()) {
            EXPECT_EQ(got.at("type"), "emitter");
            EXPECT_EQ(got.at("plist"), "waterShowerHead_SD.plist");
        } else {
            EXPECT_EQ(got.at("picture"), want.picture);
        }
        EXPECT_FLOAT_EQ(got.at("x").get<float>(), want.x);
        EXPECT_FLOAT_EQ(got.at("y").get<float>(), want.y);
        EXPECT_EQ(got.at("z"), want.z);
        EXPECT_EQ(got.at("visible"), want.visible);
        EXPECT_EQ(got.at("opacity"), want.opacity);
        EXPECT_NEAR(got.at("scaleX").get<float>(), want.scale, 1e-4);
        EXPECT_NEAR(got.at("scaleY").get<float>(), want.scale, 1e-4);
    }
    const Json& menu = children.back();
    EXPECT_EQ(menu.at("name"), "toolbarMenu");
    EXPECT_EQ(menu.at("type"), "menu");
    EXPECT_EQ(menu.at("z"), 150);
}

TEST_F(SpaScene, StartsInPhaseOneWithEveryFlagClear) {
    const Json fields = dump().at("fields");
    EXPECT_EQ(fields.at("phase"), 1);
    EXPECT_EQ(fields.at("toolbarClosed"), true);
    // Walks whatever fields the dump holds, so a field added later that does not start at 0 fails
    // here without being listed. The two skipped ones were checked above with their own values.
    for (const auto& [name, value] : fields.items()) {
        if (name == "phase" || name == "toolbarClosed") continue;
        EXPECT_EQ(value, 0) << name;
    }
    // The loop above passes over a field that is absent, so a renamed or dropped one would go
    // unnoticed. These names are read by other tests and must exist.
    for (const char* name : {"phaseStep", "activeTool", "soapApplied", "scrubApplied", "pinkMaskApplied",
                             "faceMaskApplied", "soapLoopPlaying", "shower4LoopId", "soapMaskChimed",
                             "faceMaskChimed", "tweezerSoundPlayed", "pimpleSoundPlayed"}) {
        EXPECT_TRUE(fields.contains(name)) << name;
    }
}

TEST_F(SpaScene, LogsItsSizeAndMakesNoAdCall) {
    // Moves the mark back to the scene's creation, so that logs() and since() include what was
    // recorded while it was being built.
    markCreation();
    const std::vector<std::string> lines = logs();
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[0], "Width=768.000000");
    EXPECT_EQ(lines[1], "Height=1024.000000");
    EXPECT_TRUE(since("ad").empty());
}

TEST_F(SpaScene, WithSoundOnPlaysTheMusicAndTurnsEffectsUp) {
    markCreation();
    const std::vector<Recorded> music = since("music");
    ASSERT_FALSE(music.empty());
    EXPECT_EQ(music[0].body.at("op"), "play");
    EXPECT_EQ(music[0].body.at("file"), "BG.mp3");
    EXPECT_EQ(music[0].body.at("loop"), true);
    const std::vector<Recorded> effects = since("effects");
    // One volume event only: creation sets the effects volume once and does not pass through
    // another value first.
    ASSERT_EQ(effects.size(), 1u);
    EXPECT_FLOAT_EQ(effects[0].body.at("value").get<float>(), 5.0f);
    EXPECT_EQ(node("soundItem").at("picture"), "music_on.png");
}

TEST_F(SpaScene, WithSoundOffShowsTheOffItemAndStartsNoMusic) {
    // Opens the scene again with MUSIC at 0, as the sound setting must be in place before the
    // scene is created.
    open(0);
    markCreation();
    // Passes as well when there are no music events, so the paused check at the end is what shows
    // that the music is really silent.
    for (const Recorded& m : since("music")) EXPECT_NE(m.body.at("op"), "play");
    const std::vector<Recorded> effects = since("effects");
    ASSERT_EQ(effects.size(), 1u);
    EXPECT_FLOAT_EQ(effects[0].body.at("value").get<float>(), 0.0f);
    EXPECT_EQ(node("soundItem").at("picture"), "music_off.png");
    EXPECT_TRUE(dump().at("audio").at("music").at("paused"));
}

// Rest, a squash-and-stretch reaching (0.9, 0.7) and (1, 1), rest again.
TEST_F(SpaScene, MoreButtonPulsesEveryCycle) {
    // Start values outside the range of the scales, so the first frame sampled replaces them.
    float maxX = 0, maxY = 0, minY = 10;
    for (int frame = 0; frame < 102; ++frame) {  // one 1.7 s cycle
        // Sampled at each frame because the extremes last only a moment. A frame may fall slightly
        // beside a peak, hence the tolerance of 0.01 below against 1e-4 for the rest.
        runner->frames(1);
        maxX = std::max(maxX, spa->moreButton->getScaleX());
        maxY = std::max(maxY, spa->moreButton->getScaleY());
        minY = std::min(minY, spa->moreButton->getScaleY());
    }
    EXPECT_NEAR(maxX, 1.0f, 0.01f);
    EXPECT_NEAR(maxY, 1.0f, 0.01f);
    EXPECT_NEAR(minY, 0.7f, 0.01f);
    // With the 102 frames above this makes 3.9 s, that is two full cycles of 1.7 s and 0.5 s of a
    // third. Being back at exactly 0.7 shows that the pulse does not drift from one cycle to the
    // next.
    runner->wait(1.7 + 0.5);  // inside the next cycle's pause
    EXPECT_NEAR(spa->moreButton->getScaleX(), 0.7f, 1e-4);
    EXPECT_NEAR(spa->moreButton->getScaleY(), 0.7f, 1e-4);
}

}  // namespace
}  // namespace spatest
