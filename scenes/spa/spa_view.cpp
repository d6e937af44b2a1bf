// Creation of the spa scene: every node in drawing order, the state fields and
// the toolbar.
#include "scenes/spa/spa_view.h"

#include <string>

#include "game/button_wobbles.h"
#include "game/scene_scaffold.h"
#include "platform/engine/engine_context.h"

namespace {

using S = spa_view;
using Row = activity::SpriteRow<spa_view>;

constexpr float kOffRight = 1524;
constexpr int kDimmed = 50;

// The face, bottom to top; the background and the face stand at the centre
// of the visible area.
const Row kFaceRows[] = {
    {&S::background, "background", "bg_spa.png", 384, 512, 0},
    {&S::moreButton, "moreButton", "more_btn.png", 710, 365, 100},
    {&S::face, "face", "face_1.png", 384, 512, 0},
    {&S::eyesOpen, "eyesOpen", "eyes_openn.png", 385, 512, 10},
    {&S::eyesClosed, "eyesClosed", "close eyes.png", 385, 512, 10},
    {&S::towelHead, "towelHead", "towel_head.png", 384, 512, 10},
    {&S::dirtLayer, "dirtLayer", "datyface.png", 384, 545, 9},
    {&S::eyebrows, "eyebrows", "eyebrow_Spa.png", 382, 594, 9},
};

// After the stray hairs: the four masks, transparent, and the zone the
// lathering tools must touch.
const Row kMaskRows[] = {
    {&S::soapMask, "soapMask", "soapmask.png", 380, 524, 0, 0},
    {&S::scrubMask, "scrubMask", "2_mask.png", 380, 524, 0, 0},
    {&S::pinkMask, "pinkMask", "3_mask.png", 380, 524, 0, 0},
    {&S::faceMask, "faceMask", "pp_mask.png", 380, 524, 0, 0},
    {&S::faceArea, "faceArea", "dot.png", 384, 524, -1},
};

// Each phase's own tools, made before its washing set; phase 1's stand on
// the desk, the others wait to the right.
const Row kPhaseOneRows[] = {
    {&S::desk, "desk", "desk.png", 383, 54, 0},
    {&S::soapPlate, "soapPlate", "plate_1..png", 147, 68, 10},
    {&S::soap, "soap", "soap_1.png", 149, 102, 10},
};

const Row kPhaseButtonRows[] = {
    {&S::phaseForwardButton, "phaseForwardButton", "Prew_btn.png", 714, 235, 1000},
    {&S::phaseBackButton, "phaseBackButton", "next_btn.png", 55, 235, 1000, kDimmed},
};

// The two masks for the eyes are hidden until they are put on.
const Row kPhaseTwoRows[] = {
    {&S::scrubPlate, "scrubPlate", "tool_2_.png", kOffRight, 102, 10},
    {&S::scrubber, "scrubber", "face scrube_.png", kOffRight, 60, 10},
    {&S::clumberTool, "clumberTool", "clumber tool.png", kOffRight, 60, 10},
    {&S::eyeMaskToolLeft, "eyeMaskToolLeft", "eye mask.png", kOffRight, 60, 10},
    {&S::eyeMaskToolRight, "eyeMaskToolRight", "eye mask.png", kOffRight, 60, 10},
    {&S::eyeMaskOnLeft, "eyeMaskOnLeft", "eye mask.png", 290, 529, 10},
    {&S::eyeMaskOnRight, "eyeMaskOnRight", "eye mask.png", 475, 531, 10},
};

const Row kPhaseThreeRows[] = {
    {&S::pinkMaskBowl, "pinkMaskBowl", "pinkmask_tools_.png", kOffRight, 102, 10},
    {&S::pinkBrush, "pinkBrush", "1_brush_2.png", kOffRight, 60, 10},
};

const Row kPhaseFourRows[] = {
    {&S::faceMaskBowl, "faceMaskBowl", "face mask_.png", kOffRight, 102, 10},
    {&S::faceMaskBrush, "faceMaskBrush", "1_brush.png", kOffRight, 60, 10},
};

// Phase 5's tools and the hit zones behind the background; the two tips are
// parked once made.
const Row kPhaseFiveRows[] = {
    {&S::tweezers, "tweezers", "eyebrowremover_1.png", kOffRight, 60, 10},
    {&S::pimpleRemover, "pimpleRemover", "pimple remover_2.png", kOffRight, 100, 10},
    {&S::pimpleBrush, "pimpleBrush", "pimple remover_brush.png", kOffRight, 60, 10},
    {&S::brushTip, "brushTip", "Hide_dot1.png", 0, 0, -1},
    {&S::tweezerTip, "tweezerTip", "Hide_dot1.png", 0, 0, -1},
    {&S::eyeTargetLeft, "eyeTargetLeft", "dot.png", 291, 527, -1},
    {&S::eyeTargetRight, "eyeTargetRight", "dot.png", 480, 531, -1},
};

// Made last, above the pimples and the drops.
const Row kSceneButtonRows[] = {
    {&S::backButton, "backButton", "next_btn.png", 630, 800, 500, kDimmed},
    {&S::forwardButton, "forwardButton", "Prew_btn.png", 715, 800, 500},
};

// The washing sets of phases 1 to 4: their nodes' names and where they are
// made, and the names of their fields in the scene's description.
struct WashRow {
    const char* shower;
    const char* deskTowel;
    const char* bigTowel;
    const char* spray;
    eng::Vec2 showerAt, deskTowelAt;
    bool towelBeforeWater;  // phase 1's big towel is made before its water
    const char* applied;
    const char* latherLoopId;
    const char* latherLoopPlaying;
    const char* showerLoopId;
    const char* showerLoopPlaying;
    const char* chimed;
};

// clang-format off
const WashRow kWashRows[spa_view::kWashCount] = {
    {"shower1", "deskTowel1", "bigTowel1", "spray1", {406, 90}, {637, 72}, true,
     "soapApplied", "soapLoopId", "soapLoopPlaying", "shower1LoopId", "shower1LoopPlaying", "soapMaskChimed"},
    {"shower2", "deskTowel2", "bigTowel2", "spray2", {kOffRight, 65}, {kOffRight, 60}, false,
     "scrubApplied", "scrubberLoopId", "scrubberLoopPlaying", "shower2LoopId", "shower2LoopPlaying",
     "scrubMaskChimed"},
    {"shower3", "deskTowel3", "bigTowel3", "spray3", {kOffRight, 65}, {kOffRight, 60}, false,
     "pinkMaskApplied", "pinkBrushLoopId", "pinkBrushLoopPlaying", "shower3LoopId", "shower3LoopPlaying",
     "pinkMaskChimed"},
    {"shower4", "deskTowel4", "bigTowel4", "spray4", {kOffRight, 65}, {kOffRight, 60}, false,
     "faceMaskApplied", "faceMaskBrushLoopId", "faceMaskBrushLoopPlaying", "shower4LoopId",
     "shower4LoopPlaying", "faceMaskChimed"},
};
// clang-format on

struct Hair {
    const char* file;
    eng::Vec2 place;
};

constexpr Hair kHairs[spa_view::kHairCount] = {
    {"cut_brow_2.png", {278, 602}}, {"cut_brow_2.png", {310, 584}}, {"cut_brow_1.png", {310, 607}},
    {"cut_brow_1.png", {342, 585}}, {"cut_brow_4.png", {421, 586}}, {"cut_brow_3.png", {460, 591}},
    {"cut_brow_4.png", {467, 615}}, {"cut_brow_3.png", {503, 609}},
};

constexpr eng::Vec2 kPimples[spa_view::kPimpleCount] = {
    {257, 448}, {355, 631}, {436, 473}, {442, 656}, {500, 458},
    {313, 471}, {309, 373}, {382, 329}, {448, 369}, {382, 565},
};

constexpr eng::Vec2 kDrops[spa_view::kDropCount] = {
    {340, 626}, {430, 638}, {460, 465}, {468, 404}, {379, 551},
    {421, 340}, {343, 336}, {288, 389}, {282, 471}, {380, 463},
};

}  // namespace

spa_view* spa_view::create() { return game::createLayer<spa_view>(); }

eng::Scene* spa_view::createScene() { return game::createSceneWith<spa_view>(); }

// The toolbar stands on the left and its sound rule plays the spa music; the
// spa reads the visible size and logs no scale factors.
spa_view::spa_view()
    : ActivityLayer({.toolbarColumnX = -300,
                     .toolbarSound = activity::Traits::ToolbarSound::Spa,
                     .sizeSource = activity::Traits::SizeSource::Visible,
                     .logScaleFactors = false}) {}

bool spa_view::init() {
    if (!eng::Layer::init()) return false;

    listenToTouches(&spa_view::touchBegan, &spa_view::touchMoved, &spa_view::touchEnded,
                    &spa_view::touchCancelled);

    phase = 1;
    activeTool = 0;

    readGeometry();

    createFaceNodes();
    createDeskNodes();
    createSpotsAndButtons();

    startMoreButtonIdleWobble();
    // Also matches the music, the sound item and the effects volume to MUSIC.
    buildToolbar();
    return true;
}

void spa_view::createFaceNodes() {
    addRows<spa_view>(kFaceRows);
    const eng::Vec2 origin = eng::director().getVisibleOrigin();
    const eng::Vec2 centre{origin.x + visibleSize.width / 2, origin.y + visibleSize.height / 2};
    background->setPosition(centre);
    face->setPosition(centre);
    moreButton->setScale(game::moreButtonRestScale(scaleFactorX, scaleFactorY));
    eyesClosed->setVisible(false);
    for (int i = 0; i < kHairCount; ++i)
        browHairs[i] = addSpot("browHairs", i, kHairs[i].file, kHairs[i].place);
    addRows<spa_view>(kMaskRows);
    faceArea->setScale(scaleFactorX * 2.5f);
}

// Each phase's tools, then its washing set; the phase buttons come after
// phase 1's.
void spa_view::createDeskNodes() {
    addRows<spa_view>(kPhaseOneRows);
    addWashSet(0);
    addRows<spa_view>(kPhaseButtonRows);
    addRows<spa_view>(kPhaseTwoRows);
    eyeMaskOnLeft->setVisible(false);
    eyeMaskOnRight->setVisible(false);
    addWashSet(1);
    addRows<spa_view>(kPhaseThreeRows);
    addWashSet(2);
    addRows<spa_view>(kPhaseFourRows);
    addWashSet(3);
    addRows<spa_view>(kPhaseFiveRows);
    brushTip->setPosition(activity::kParkedMarkers);
    tweezerTip->setPosition(activity::kParkedMarkers);
}

void spa_view::addWashSet(int wash) {
    const WashRow& row = kWashRows[wash];
    Wash& set = washes[wash];
    set.shower = addSprite(this, row.shower, "shower_3.png", at(row.showerAt.x, row.showerAt.y), 10);
    set.deskTowel =
        addSprite(this, row.deskTowel, "towel_4.png", at(row.deskTowelAt.x, row.deskTowelAt.y), 10);
    const auto addBigTowel = [&] {
        set.bigTowel = addSprite(this, row.bigTowel, "towel.png", at(2000, 2000), 10);
    };
    if (row.towelBeforeWater) addBigTowel();
    set.spray = addSpray(row.spray);
    if (!row.towelBeforeWater) addBigTowel();
}

eng::ParticleSystem* spa_view::addSpray(const char* name) {
    eng::ParticleSystem* spray = eng::ParticleSystem::create("waterShowerHead_SD.plist");
    // The emitter exists from the start but stays parked out of the way; letGo sends it back to
    // this same place when its shower is put down.
    spray->setPosition(activity::kParkedEmitters);
    spray->setScale(scaleFactorX);
    spray->setName(name);
    // One above the showers' 10, so the water is drawn over the shower head. tryPickUp raises both
    // to the same higher z while the tool is held.
    addChild(spray, 11);
    return spray;
}

void spa_view::createSpotsAndButtons() {
    for (int i = 0; i < kPimpleCount; ++i)
        pimples[i] = addSpot("pimples", i, "pimpale_single.png", kPimples[i]);
    for (int i = 0; i < kDropCount; ++i) {
        drops[i] = addSpot("drops", i, "Drops.png", kDrops[i]);
        drops[i]->setOpacity(0);
    }
    addRows<spa_view>(kSceneButtonRows);
}

// One of the hairs, pimples or drops, named by its array and index, at z 10.
eng::Sprite* spa_view::addSpot(const char* array, int i, const char* file, eng::Vec2 place) {
    return addSprite(this, std::string(array) + "[" + std::to_string(i) + "]", file, at(place.x, place.y),
                     10);
}

// Every 1.7 s: a pause, a squash-and-stretch, and back to the resting 0.7.
void spa_view::startMoreButtonIdleWobble() {
    moreButton->runAction(game::moreButtonPulse(scaleFactorX, scaleFactorY));
}

void spa_view::describeFields(eng::FieldSink& sink) const {
    sink.field("phase", phase);
    sink.field("phaseStep", phaseStep);
    sink.field("activeTool", activeTool);
    for (int w = 0; w < kWashCount; ++w) sink.field(kWashRows[w].applied, washes[w].applied);
    for (int w = 0; w < kWashCount; ++w) {
        const WashRow& row = kWashRows[w];
        sink.field(row.latherLoopId, static_cast<int>(washes[w].latherLoop.id));
        sink.field(row.latherLoopPlaying, washes[w].latherLoop.playing);
        sink.field(row.showerLoopId, static_cast<int>(washes[w].showerLoop.id));
        sink.field(row.showerLoopPlaying, washes[w].showerLoop.playing);
    }
    for (int w = 0; w < kWashCount; ++w) sink.field(kWashRows[w].chimed, washes[w].chimed);
    sink.field("tweezerSoundPlayed", tweezerSoundPlayed);
    sink.field("pimpleSoundPlayed", pimpleSoundPlayed);
    sink.field("toolbarClosed", toolbarClosed);
}
