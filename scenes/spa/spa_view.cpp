// Creation of the spa scene: every node in drawing order, the state fields and
// the toolbar.
#include "scenes/spa/spa_view.h"

#include <string>

#include "game/button_wobbles.h"
#include "game/scene_scaffold.h"
#include "platform/engine/engine_context.h"

namespace {

constexpr float kOffRight = 1524;

constexpr int kDimmed = 50;

struct Placed {
    const char* file;
    float x, y;
};

constexpr Placed kHairs[spa_view::kHairCount] = {
    {"cut_brow_2.png", 278, 602}, {"cut_brow_2.png", 310, 584}, {"cut_brow_1.png", 310, 607},
    {"cut_brow_1.png", 342, 585}, {"cut_brow_4.png", 421, 586}, {"cut_brow_3.png", 460, 591},
    {"cut_brow_4.png", 467, 615}, {"cut_brow_3.png", 503, 609},
};

constexpr eng::Vec2 kPimples[spa_view::kPimpleCount] = {
    {257, 448}, {355, 631}, {436, 473}, {442, 656}, {500, 458},
    {313, 471}, {309, 373}, {382, 329}, {448, 369}, {382, 565},
};

constexpr eng::Vec2 kDrops[spa_view::kDropCount] = {
    {340, 626}, {430, 638}, {460, 465}, {468, 404}, {379, 551},
    {421, 340}, {343, 336}, {288, 389}, {282, 471}, {380, 463},
};

std::string indexed(const char* field, int i) { return std::string(field) + "[" + std::to_string(i) + "]"; }

}  // namespace

spa_view* spa_view::create() { return game::createLayer<spa_view>(); }

eng::Scene* spa_view::createScene() { return game::createSceneWith<spa_view>(); }

bool spa_view::init() {
    if (!eng::Layer::init()) return false;

    listenToTouches(&spa_view::touchBegan, &spa_view::touchMoved, &spa_view::touchEnded,
                    &spa_view::touchCancelled);

    phase = 1;
    activeTool = 0;

    readGeometry(SizeSource::Visible, LogFactors::No);

    createFaceNodes();
    createPhaseOneNodes();
    createPhaseTwoNodes();
    createPhaseThreeAndFourNodes();
    createPhaseFiveNodes();
    createFaceDetails();

    startMoreButtonIdleWobble();
    // Also matches the music, the sound item and the effects volume to MUSIC.
    buildToolbar();
    return true;
}

eng::ParticleSystem* spa_view::addSpray(const char* name) {
    eng::ParticleSystem* spray = eng::ParticleSystem::create("waterShowerHead_SD.plist");
    spray->setPosition(activity::kParkedEmitters);
    spray->setScale(scaleFactorX);
    spray->setName(name);
    addChild(spray, 11);
    return spray;
}

void spa_view::createFaceNodes() {
    const eng::Vec2 origin = eng::director().getVisibleOrigin();
    const eng::Vec2 centre{origin.x + visibleSize.width / 2, origin.y + visibleSize.height / 2};

    background = addSprite(this, "background", "bg_spa.png", centre, 0);

    moreButton = addSprite(this, "moreButton", "more_btn.png", at(710, 365), 100);
    moreButton->setScale(game::moreButtonRestScale(scaleFactorX, scaleFactorY));

    face = addSprite(this, "face", "face_1.png", centre, 0);
    eyesOpen = addSprite(this, "eyesOpen", "eyes_openn.png", at(385, 512), 10);
    eyesClosed = addSprite(this, "eyesClosed", "close eyes.png", at(385, 512), 10);
    eyesClosed->setVisible(false);
    towelHead = addSprite(this, "towelHead", "towel_head.png", at(384, 512), 10);
    dirtLayer = addSprite(this, "dirtLayer", "datyface.png", at(384, 545), 9);
    dirtLayer->setOpacity(255);
    eyebrows = addSprite(this, "eyebrows", "eyebrow_Spa.png", at(382, 594), 9);
    for (int i = 0; i < kHairCount; ++i) {
        browHairs[i] =
            addSprite(this, indexed("browHairs", i), kHairs[i].file, at(kHairs[i].x, kHairs[i].y), 10);
    }

    soapMask = addSprite(this, "soapMask", "soapmask.png", at(380, 524), 0);
    scrubMask = addSprite(this, "scrubMask", "2_mask.png", at(380, 524), 0);
    pinkMask = addSprite(this, "pinkMask", "3_mask.png", at(380, 524), 0);
    faceMask = addSprite(this, "faceMask", "pp_mask.png", at(380, 524), 0);
    for (eng::Sprite* mask : {soapMask, scrubMask, pinkMask, faceMask}) mask->setOpacity(0);

    faceArea = addSprite(this, "faceArea", "dot.png", at(384, 524), -1);
    faceArea->setScale(scaleFactorX * 2.5f);
}

void spa_view::createPhaseOneNodes() {
    desk = addSprite(this, "desk", "desk.png", at(383, 54), 0);
    soapPlate = addSprite(this, "soapPlate", "plate_1..png", at(147, 68), 10);
    soap = addSprite(this, "soap", "soap_1.png", at(149, 102), 10);
    shower1 = addSprite(this, "shower1", "shower_3.png", at(406, 90), 10);
    deskTowel1 = addSprite(this, "deskTowel1", "towel_4.png", at(637, 72), 10);
    bigTowel1 = addSprite(this, "bigTowel1", "towel.png", at(2000, 2000), 10);
    spray1 = addSpray("spray1");

    phaseForwardButton = addSprite(this, "phaseForwardButton", "Prew_btn.png", at(714, 235), 1000);
    phaseForwardButton->setOpacity(255);
    phaseBackButton = addSprite(this, "phaseBackButton", "next_btn.png", at(55, 235), 1000);
    phaseBackButton->setOpacity(kDimmed);
}

void spa_view::createPhaseTwoNodes() {
    scrubPlate = addSprite(this, "scrubPlate", "tool_2_.png", at(kOffRight, 102), 10);
    scrubber = addSprite(this, "scrubber", "face scrube_.png", at(kOffRight, 60), 10);
    clumberTool = addSprite(this, "clumberTool", "clumber tool.png", at(kOffRight, 60), 10);
    eyeMaskToolLeft = addSprite(this, "eyeMaskToolLeft", "eye mask.png", at(kOffRight, 60), 10);
    eyeMaskToolRight = addSprite(this, "eyeMaskToolRight", "eye mask.png", at(kOffRight, 60), 10);
    eyeMaskOnLeft = addSprite(this, "eyeMaskOnLeft", "eye mask.png", at(290, 529), 10);
    eyeMaskOnLeft->setVisible(false);
    eyeMaskOnRight = addSprite(this, "eyeMaskOnRight", "eye mask.png", at(475, 531), 10);
    eyeMaskOnRight->setVisible(false);
    shower2 = addSprite(this, "shower2", "shower_3.png", at(kOffRight, 65), 10);
    deskTowel2 = addSprite(this, "deskTowel2", "towel_4.png", at(kOffRight, 60), 10);
    spray2 = addSpray("spray2");
    bigTowel2 = addSprite(this, "bigTowel2", "towel.png", at(2000, 2000), 10);
}

void spa_view::createPhaseThreeAndFourNodes() {
    pinkMaskBowl = addSprite(this, "pinkMaskBowl", "pinkmask_tools_.png", at(kOffRight, 102), 10);
    pinkBrush = addSprite(this, "pinkBrush", "1_brush_2.png", at(kOffRight, 60), 10);
    shower3 = addSprite(this, "shower3", "shower_3.png", at(kOffRight, 65), 10);
    deskTowel3 = addSprite(this, "deskTowel3", "towel_4.png", at(kOffRight, 60), 10);
    spray3 = addSpray("spray3");
    bigTowel3 = addSprite(this, "bigTowel3", "towel.png", at(2000, 2000), 10);

    faceMaskBowl = addSprite(this, "faceMaskBowl", "face mask_.png", at(kOffRight, 102), 10);
    faceMaskBrush = addSprite(this, "faceMaskBrush", "1_brush.png", at(kOffRight, 60), 10);
    shower4 = addSprite(this, "shower4", "shower_3.png", at(kOffRight, 65), 10);
    deskTowel4 = addSprite(this, "deskTowel4", "towel_4.png", at(kOffRight, 60), 10);
    spray4 = addSpray("spray4");
    bigTowel4 = addSprite(this, "bigTowel4", "towel.png", at(2000, 2000), 10);
}

void spa_view::createPhaseFiveNodes() {
    tweezers = addSprite(this, "tweezers", "eyebrowremover_1.png", at(kOffRight, 60), 10);
    pimpleRemover = addSprite(this, "pimpleRemover", "pimple remover_2.png", at(kOffRight, 100), 10);
    pimpleBrush = addSprite(this, "pimpleBrush", "pimple remover_brush.png", at(kOffRight, 60), 10);
    brushTip = addSprite(this, "brushTip", "Hide_dot1.png", activity::kParkedMarkers, -1);
    tweezerTip = addSprite(this, "tweezerTip", "Hide_dot1.png", activity::kParkedMarkers, -1);
}

void spa_view::createFaceDetails() {
    eyeTargetLeft = addSprite(this, "eyeTargetLeft", "dot.png", at(291, 527), -1);
    eyeTargetRight = addSprite(this, "eyeTargetRight", "dot.png", at(480, 531), -1);
    for (int i = 0; i < kPimpleCount; ++i) {
        pimples[i] = addSprite(this, indexed("pimples", i), "pimpale_single.png",
                               at(kPimples[i].x, kPimples[i].y), 10);
    }
    for (int i = 0; i < kDropCount; ++i) {
        drops[i] = addSprite(this, indexed("drops", i), "Drops.png", at(kDrops[i].x, kDrops[i].y), 10);
        drops[i]->setOpacity(0);
    }
    backButton = addSprite(this, "backButton", "next_btn.png", at(630, 800), 500);
    backButton->setOpacity(kDimmed);
    forwardButton = addSprite(this, "forwardButton", "Prew_btn.png", at(715, 800), 500);
    forwardButton->setOpacity(255);
}

// Every 1.7 s: a pause, a squash-and-stretch, and back to the resting 0.7.
void spa_view::startMoreButtonIdleWobble() {
    moreButton->runAction(game::moreButtonPulse(scaleFactorX, scaleFactorY));
}

void spa_view::describeFields(eng::FieldSink& sink) const {
    sink.field("phase", phase);
    sink.field("phaseStep", phaseStep);
    sink.field("activeTool", activeTool);
    sink.field("soapApplied", soapApplied);
    sink.field("scrubApplied", scrubApplied);
    sink.field("pinkMaskApplied", pinkMaskApplied);
    sink.field("faceMaskApplied", faceMaskApplied);

    const struct {
        const char* id;
        const char* playing;
        const LoopSound& slot;
    } loops[] = {
        {"soapLoopId", "soapLoopPlaying", soapLoop},
        {"shower1LoopId", "shower1LoopPlaying", shower1Loop},
        {"scrubberLoopId", "scrubberLoopPlaying", scrubberLoop},
        {"shower2LoopId", "shower2LoopPlaying", shower2Loop},
        {"pinkBrushLoopId", "pinkBrushLoopPlaying", pinkBrushLoop},
        {"shower3LoopId", "shower3LoopPlaying", shower3Loop},
        {"faceMaskBrushLoopId", "faceMaskBrushLoopPlaying", faceMaskBrushLoop},
        {"shower4LoopId", "shower4LoopPlaying", shower4Loop},
    };
    for (const auto& loop : loops) {
        sink.field(loop.id, static_cast<int>(loop.slot.id));
        sink.field(loop.playing, loop.slot.playing);
    }

    sink.field("soapMaskChimed", soapMaskChimed);
    sink.field("scrubMaskChimed", scrubMaskChimed);
    sink.field("pinkMaskChimed", pinkMaskChimed);
    sink.field("faceMaskChimed", faceMaskChimed);
    sink.field("tweezerSoundPlayed", tweezerSoundPlayed);
    sink.field("pimpleSoundPlayed", pimpleSoundPlayed);
    sink.field("toolbarClosed", toolbarClosed);
}
