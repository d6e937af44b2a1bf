// Creation of the dress-up scene: every sprite in its drawing order, the
// toolbar, and the face carried over from the makeup table.
#include "scenes/dressup/dressup_view.h"

#include <cstdint>

#include "game/button_wobbles.h"
#include "game/globals.h"
#include "game/scene_scaffold.h"
#include "platform/ads/ad_bridge.h"

namespace {

using SpriteField = eng::Sprite* dressup_view::*;
using SpriteRow = activity::SpriteRow<dressup_view>;

// Figure, worn items and face pieces, bottom to top.
const SpriteRow kFigureRows[] = {
    {&dressup_view::background, "background", "bg of dressup section.png", 384, 512, 0, 255},
    {&dressup_view::body, "body", "body_DU.png", 380, 450, 0, 255},
    {&dressup_view::shoeBig, "shoeBig", "big_shoo_1.png", 347, 56, 0, 0},
    {&dressup_view::moreButton, "moreButton", "more_btn.png", 710, 270, 100, 255},
    {&dressup_view::braceletBig, "braceletBig", "big_bracelet_1.png", 351, 510, 11, 0},
    {&dressup_view::dressBig, "dressBig", "big_dress_1.png", 350, 375, 0, 255},
    {&dressup_view::necklaceBig, "necklaceBig", "big_neackless_1.png", 353, 708, 0, 0},
    {&dressup_view::shadowBig, "shadowBig", "Du_shadow_1.png", 352, 809, 0, 0},
    {&dressup_view::eyeWhite, "eyeWhite", "Du_eyeswhite.png", 379, 449, 0, 255},
    {&dressup_view::lashesBig, "lashesBig", "Du_Eyes_1.png", 353, 804, 0, 255},
    {&dressup_view::eyelinerBig, "eyelinerBig", "Du_EyeLiner_1.png", 352, 805, 0, 255},
    {&dressup_view::eyebrowBig, "eyebrowBig", "Du_EyeBrow_1.png", 352, 821, 0, 255},
    {&dressup_view::lipsBig, "lipsBig", "Du_lips_1.png", 353, 761, 0, 0},
    {&dressup_view::glassesBig, "glassesBig", "big_gogals_1.png", 350, 802, 0, 0},
    {&dressup_view::hairBig, "hairBig", "Du_hair_1.png", 331, 755, 0, 255},
    {&dressup_view::earringsBig, "earringsBig", "Du_Earings_1.png", 353, 758, 0, 255},
    {&dressup_view::bagBig, "bagBig", "big_bags_1.png", 493, 596, 0, 0},
};

// Made after the drawer items, so they draw above them.
const SpriteRow kIconAndButtonRows[] = {
    {&dressup_view::dressIcon, "dressIcon", "dress_icon.png", 60, 70, 0, 255},
    {&dressup_view::necklaceIcon, "necklaceIcon", "neackless_icon.png", 160, 70, 0, 255},
    {&dressup_view::braceletIcon, "braceletIcon", "bracelet_icon.png", 105, 167, 0, 255},
    {&dressup_view::glassesIcon, "glassesIcon", "gogals_icon.png", 500, 70, 0, 255},
    {&dressup_view::bagIcon, "bagIcon", "bag_icon.png", 600, 70, 0, 255},
    {&dressup_view::shoeIcon, "shoeIcon", "shoo_icon.png", 700, 70, 0, 255},
    // Dimmed, and nothing in the scene tests it.
    {&dressup_view::forwardButton, "forwardButton", "Prew_btn.png", 730, 860, 150, 100},
    {&dressup_view::backButton, "backButton", "next_btn.png", 660, 860, 150, 255},
};

// One face piece that follows a makeup choice. Values outside 1..last leave
// the sprite as created; a hidden piece is shown only for a handled value.
struct FaceRule {
    const int32_t* global;
    SpriteField sprite;
    int32_t last;
    const char* filePattern;
    bool showWhenChosen;
};

// Read in this order.
const FaceRule kFaceRules[] = {
    {&FLAG_HAIR, &dressup_view::hairBig, 10, "Du_hair_%d.png", false},
    {&FLAG_EYES, &dressup_view::lashesBig, 9, "Du_Eyes_%d.png", false},
    {&FLAG_EYELINER, &dressup_view::eyelinerBig, 6, "Du_EyeLiner_%d.png", false},
    {&FLAG_LIPS, &dressup_view::lipsBig, 16, "Du_lips_%d.png", true},
    {&FLAG_EYESHADOW, &dressup_view::shadowBig, 10, "Du_shadow_%d.png", true},
    {&FLAG_EARING, &dressup_view::earringsBig, 10, "Du_Earings_%d.png", false},
    {&FLAG_EYEBROW, &dressup_view::eyebrowBig, 4, "Du_EyeBrow_%d.png", false},
};

}  // namespace

dressup_view* dressup_view::create() { return game::createLayer<dressup_view>(); }

eng::Scene* dressup_view::createScene() { return game::createSceneWith<dressup_view>(); }

dressup_view::~dressup_view() = default;

bool dressup_view::init() {
    if (!eng::Layer::init()) return false;
    listenToTouches(&dressup_view::onTouchBegan, &dressup_view::onTouchMoved, &dressup_view::onTouchEnded);
    for (int d = 0; d < kDrawerCount; ++d) drawers[d].open = 0;
    scrollPage = 0;
    ads::AdBridge::showAdMobInterstitial();
    readGeometry();
    createFigure();
    drawers.addThumbnails();
    createIconsAndButtons();
    buildToolbar();
    applyCarriedOverFace();
    return true;
}

void dressup_view::describeFields(eng::FieldSink& sink) const {
    sink.field("scrollPage", scrollPage);
    drawers.describe(sink);
    sink.field("toolbarClosed", toolbarClosed);
}

void dressup_view::createFigure() {
    addRows<dressup_view>(kFigureRows);
    drawers.addPictures();
    // The desk and its arrows start left of the screen; desk_in slides them in.
    drawers.addFrame("desk dressup objects.png", drawerPanel, scrollDownButton, scrollUpButton);
    startMoreButtonIdleWobble();
}

void dressup_view::createIconsAndButtons() {
    addRows<dressup_view>(kIconAndButtonRows);
    drawers.addOpeners([this](int) { return this; }, 0);
}

// The more button rests at a uniform scale of its own; every second or so it
// squashes and stretches to draw the eye.
void dressup_view::startMoreButtonIdleWobble() {
    moreButton->setScale(meanScale() * 0.7f);
    moreButton->runAction(game::moreButtonPulse(scaleFactorX, scaleFactorY));
}

void dressup_view::applyCarriedOverFace() {
    for (const FaceRule& rule : kFaceRules) {
        const int32_t value = *rule.global;
        if (value < 1 || value > rule.last) continue;
        eng::Sprite* sprite = this->*rule.sprite;
        if (rule.showWhenChosen) sprite->setOpacity(255);
        sprite->setTexture(eng::format(rule.filePattern, static_cast<int>(value)));
    }
}
