// Creation of the spa scene: every node in drawing order, the state fields and
// the toolbar.
#include "scenes/spa/spa_view.h"

#include <string>

#include "app/button_wobbles.h"
#include "app/scene_scaffold.h"

namespace {

constexpr float kOffRight = 1524;
// Raw points far outside the screen, not scaled.
constexpr eng::Vec2 kParkedEmitter{2000, 2000};
constexpr eng::Vec2 kParkedMarker{10000, 10000};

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

    touchListener = eng::TouchListener::create();
    touchListener->setSwallowTouches(true);
    touchListener->onTouchBegan = [this](eng::Touch& t) { return touchBegan(t); };
    touchListener->onTouchMoved = [this](eng::Touch& t) { touchMoved(t); };
    touchListener->onTouchEnded = [this](eng::Touch& t) { touchEnded(t); };
    addTouchListener(touchListener);

    phase = 1;
    activeTool = 0;

    visibleSize = eng::Director::instance().getVisibleSize();
    game::logSceneSize(visibleSize);
    scaleFactorX = visibleSize.width / 768.0f;
    scaleFactorY = visibleSize.height / 1024.0f;

    createFaceNodes();
    createPhaseOneNodes();
    createPhaseTwoNodes();
    createPhaseThreeAndFourNodes();
    createPhaseFiveNodes();
    createFaceDetails();

    startMoreButtonIdleWobble();
    // Also matches the music, the sound item and the effects volume to MUSIC.
    buildToolbar(scaleFactorX, scaleFactorY);
    return true;
}

eng::Vec2 spa_view::at(float x, float y) const { return game::designPoint(visibleSize, x, y); }

eng::Vec2 spa_view::offsetBy(eng::Vec2 point, float dx, float dy) const {
    return {point.x + dx * scaleFactorX, point.y + dy * scaleFactorY};
}

eng::Sprite* spa_view::addSprite(const std::string& name, const char* file, eng::Vec2 position, int z) {
    eng::Sprite* sprite = eng::Sprite::create(file);
    sprite->setPosition(position);
    sprite->setScale(scaleFactorX, scaleFactorY);
    sprite->setName(name);
    addChild(sprite, z);
    return sprite;
}

eng::ParticleSystem* spa_view::addSpray(const char* name) {
    eng::ParticleSystem* spray = eng::ParticleSystem::create("waterShowerHead_SD.plist");
    spray->setPosition(kParkedEmitter);
    spray->setScale(scaleFactorX);
    spray->setName(name);
    addChild(spray, 11);
    return spray;
}

void spa_view::createFaceNodes() {
    const eng::Vec2 origin = eng::Director::instance().getVisibleOrigin();
    const eng::Vec2 centre{origin.x + visibleSize.width / 2, origin.y + visibleSize.height / 2};

    background = addSprite("background", "bg_spa.png", centre, 0);

    moreButton = addSprite("moreButton", "more_btn.png", at(710, 365), 100);
    moreButton->setScale(game::moreButtonRestScale(scaleFactorX, scaleFactorY));

    face = addSprite("face", "face_1.png", centre, 0);
    eyesOpen = addSprite("eyesOpen", "eyes_openn.png", at(385, 512), 10);
    eyesClosed = addSprite("eyesClosed", "close eyes.png", at(385, 512), 10);
    eyesClosed->setVisible(false);
    towelHead = addSprite("towelHead", "towel_head.png", at(384, 512), 10);
    dirtLayer = addSprite("dirtLayer", "datyface.png", at(384, 545), 9);
    dirtLayer->setOpacity(255);
    eyebrows = addSprite("eyebrows", "eyebrow_Spa.png", at(382, 594), 9);
    for (int i = 0; i < kHairCount; ++i) {
        browHairs[i] = addSprite(indexed("browHairs", i), kHairs[i].file, at(kHairs[i].x, kHairs[i].y), 10);
    }

    soapMask = addSprite("soapMask", "soapmask.png", at(380, 524), 0);
    scrubMask = addSprite("scrubMask", "2_mask.png", at(380, 524), 0);
    pinkMask = addSprite("pinkMask", "3_mask.png", at(380, 524), 0);
    faceMask = addSprite("faceMask", "pp_mask.png", at(380, 524), 0);
    for (eng::Sprite* mask : {soapMask, scrubMask, pinkMask, faceMask}) mask->setOpacity(0);

    faceArea = addSprite("faceArea", "dot.png", at(384, 524), -1);
    faceArea->setScale(scaleFactorX * 2.5f);
}

void spa_view::createPhaseOneNodes() {
    desk = addSprite("desk", "desk.png", at(383, 54), 0);
    soapPlate = addSprite("soapPlate", "plate_1..png", at(147, 68), 10);
    soap = addSprite("soap", "soap_1.png", at(149, 102), 10);
    shower1 = addSprite("shower1", "shower_3.png", at(406, 90), 10);
    deskTowel1 = addSprite("deskTowel1", "towel_4.png", at(637, 72), 10);
    bigTowel1 = addSprite("bigTowel1", "towel.png", at(2000, 2000), 10);
    spray1 = addSpray("spray1");

    phaseForwardButton = addSprite("phaseForwardButton", "Prew_btn.png", at(714, 235), 1000);
    phaseForwardButton->setOpacity(255);
    phaseBackButton = addSprite("phaseBackButton", "next_btn.png", at(55, 235), 1000);
    phaseBackButton->setOpacity(kDimmed);
}

void spa_view::createPhaseTwoNodes() {
    scrubPlate = addSprite("scrubPlate", "tool_2_.png", at(kOffRight, 102), 10);
    scrubber = addSprite("scrubber", "face scrube_.png", at(kOffRight, 60), 10);
    clumberTool = addSprite("clumberTool", "clumber tool.png", at(kOffRight, 60), 10);
    eyeMaskToolLeft = addSprite("eyeMaskToolLeft", "eye mask.png", at(kOffRight, 60), 10);
    eyeMaskToolRight = addSprite("eyeMaskToolRight", "eye mask.png", at(kOffRight, 60), 10);
    eyeMaskOnLeft = addSprite("eyeMaskOnLeft", "eye mask.png", at(290, 529), 10);
    eyeMaskOnLeft->setVisible(false);
    eyeMaskOnRight = addSprite("eyeMaskOnRight", "eye mask.png", at(475, 531), 10);
    eyeMaskOnRight->setVisible(false);
    shower2 = addSprite("shower2", "shower_3.png", at(kOffRight, 65), 10);
    deskTowel2 = addSprite("deskTowel2", "towel_4.png", at(kOffRight, 60), 10);
    spray2 = addSpray("spray2");
    bigTowel2 = addSprite("bigTowel2", "towel.png", at(2000, 2000), 10);
}

void spa_view::createPhaseThreeAndFourNodes() {
    pinkMaskBowl = addSprite("pinkMaskBowl", "pinkmask_tools_.png", at(kOffRight, 102), 10);
    pinkBrush = addSprite("pinkBrush", "1_brush_2.png", at(kOffRight, 60), 10);
    shower3 = addSprite("shower3", "shower_3.png", at(kOffRight, 65), 10);
    deskTowel3 = addSprite("deskTowel3", "towel_4.png", at(kOffRight, 60), 10);
    spray3 = addSpray("spray3");
    bigTowel3 = addSprite("bigTowel3", "towel.png", at(2000, 2000), 10);

    faceMaskBowl = addSprite("faceMaskBowl", "face mask_.png", at(kOffRight, 102), 10);
    faceMaskBrush = addSprite("faceMaskBrush", "1_brush.png", at(kOffRight, 60), 10);
    shower4 = addSprite("shower4", "shower_3.png", at(kOffRight, 65), 10);
    deskTowel4 = addSprite("deskTowel4", "towel_4.png", at(kOffRight, 60), 10);
    spray4 = addSpray("spray4");
    bigTowel4 = addSprite("bigTowel4", "towel.png", at(2000, 2000), 10);
}

void spa_view::createPhaseFiveNodes() {
    tweezers = addSprite("tweezers", "eyebrowremover_1.png", at(kOffRight, 60), 10);
    pimpleRemover = addSprite("pimpleRemover", "pimple remover_2.png", at(kOffRight, 100), 10);
    pimpleBrush = addSprite("pimpleBrush", "pimple remover_brush.png", at(kOffRight, 60), 10);
    brushTip = addSprite("brushTip", "Hide_dot1.png", kParkedMarker, -1);
    tweezerTip = addSprite("tweezerTip", "Hide_dot1.png", kParkedMarker, -1);
}

void spa_view::createFaceDetails() {
    eyeTargetLeft = addSprite("eyeTargetLeft", "dot.png", at(291, 527), -1);
    eyeTargetRight = addSprite("eyeTargetRight", "dot.png", at(480, 531), -1);
    for (int i = 0; i < kPimpleCount; ++i) {
        pimples[i] =
            addSprite(indexed("pimples", i), "pimpale_single.png", at(kPimples[i].x, kPimples[i].y), 10);
    }
    for (int i = 0; i < kDropCount; ++i) {
        drops[i] = addSprite(indexed("drops", i), "Drops.png", at(kDrops[i].x, kDrops[i].y), 10);
        drops[i]->setOpacity(0);
    }
    backButton = addSprite("backButton", "next_btn.png", at(630, 800), 500);
    backButton->setOpacity(kDimmed);
    forwardButton = addSprite("forwardButton", "Prew_btn.png", at(715, 800), 500);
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
