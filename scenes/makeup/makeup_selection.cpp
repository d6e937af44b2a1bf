// Taps on the makeup table: buttons, tools of the page on screen, scroll
// buttons and thumbnails, in that order; choices and their effects.
#include <string>

#include "app/button_wobbles.h"
#include "app/globals.h"
#include "app/navigation.h"
#include "platform/ads/ad_bridge.h"
#include "scenes/makeup/makeup_internal.h"
#include "scenes/makeup/makeup_scene.h"

namespace {

constexpr int kEffectZ = 25;

// Boxes are in the node's parent coordinates. The tools' parents are their
// page layers, and their boxes are compared with the touch as they are.
using activity::hit;

void crown() { activity::playEffect("Crown.mp3"); }

}  // namespace

bool MakeUpScene::onTouchBegan(eng::Touch& touch) {
    foldOnTouch();
    const eng::Vec2 location = touch.getLocation();
    // Each test below runs whatever the earlier ones hit; a scene replacement
    // takes effect only after this handler returns.
    if (hit(moreButton, location)) tapMoreButton();
    if (hit(backButton, location)) goBack();
    if (hit(forwardButton, location)) goForward();
    if (hit(toolsNextButton, location)) pageForwardStep();
    if (hit(toolsPrevButton, location)) pageBackStep();
    tapToolsOfPage(location, touch.id);
    if (hit(scrollDownButton, location)) {
        drawers.scroll(scrollPage, +1);
    } else if (hit(scrollUpButton, location)) {
        drawers.scroll(scrollPage, -1);
    }
    tapThumbnails(location);
    return true;
}

void MakeUpScene::tapMoreButton() {
    moreButton->runAction(game::squashWobble(scaleFactorX, scaleFactorY));
    ads::AdBridge::showChartboostInterstitial();
}

void MakeUpScene::goBack() {
    activity::playEffect("Purse.mp3");
    game::openSpa();
}

void MakeUpScene::goForward() {
    activity::playEffect("Purse.mp3");
    ads::AdBridge::showAdMobInterstitial();
    game::openLoading(2);
}

// Only the first tool hit on the page acts: the categories of the page in
// table order, each its opener and then its own brush. The lipstick icon is
// decoration.
void MakeUpScene::tapToolsOfPage(eng::Vec2 location, int finger) {
    const auto rows = makeup::categories();
    for (size_t c = 0; c < rows.size(); ++c) {
        const makeup::CategoryRow& row = rows[c];
        if (row.page != toolPage) continue;
        if (hit(openers[c], location)) {
            openFromTool(static_cast<int>(c), finger);
            return;
        }
        if (row.brush && hit(this->*row.brush, location)) {
            crown();
            pickUp(row.brushTool, finger);
            return;
        }
    }
}

// Opens the category's drawer and closes the other one of its page.
void MakeUpScene::openFromTool(int category, int finger) {
    const auto rows = makeup::categories();
    const makeup::CategoryRow& row = rows[category];
    crown();
    if (row.opensWith != 0) pickUp(row.opensWith, finger);
    if (row.drawer.scroll.paging == activity::Paging::Counted) scrollPage = 0;
    desk_in();
    drawers.openAlone(category, [&](int c) { return rows[c].page == row.page; });
}

// At most one thumbnail per open category is chosen: the first hit in number order.
void MakeUpScene::tapThumbnails(eng::Vec2 location) {
    drawers.chooseAt(location, [this](int category, int n) { choose(category, n); });
}

// Records item n and shows it on the face: at once, or blank until painted.
void MakeUpScene::choose(int category, int n) {
    const makeup::CategoryRow& row = makeup::categories()[category];
    if (row.choice) *row.choice = n;
    eng::Sprite* face = faces[category];
    // The base eyebrows come back until the chosen ones are painted.
    if (category == Eyebrow) baseEyebrowSprite->setOpacity(255);
    if (row.faceOpacity >= 0) face->setOpacity(row.faceOpacity);
    if (row.effect) (this->*row.effect)();
    face->setTexture(eng::format(row.picture, n));
}

// --- effects -----------------------------------------------------------------

eng::ParticleSystem* MakeUpScene::burst(const char* plist, float x, float y) {
    return addBurst(plist, at(x, y), scaleFactorX, scaleFactorY, kEffectZ);
}

// The field names the emitter it holds now; one it replaced keeps no name.
void MakeUpScene::keepEmitter(eng::Weak<eng::ParticleSystem>& field, eng::ParticleSystem* emitter,
                              const char* name) {
    if (eng::ParticleSystem* previous = field.get()) previous->setName("");
    emitter->setName(name);
    field = emitter;
}

void MakeUpScene::lips_prt() {
    activity::playEffect("Necklace.mp3");
    keepEmitter(effectEmitter, burst("small_change_part.plist", 379, 386), "effectEmitter");
}

void MakeUpScene::eyes_prt() {
    activity::playEffect("Eyelash.mp3");
    keepEmitter(effectEmitter, burst("mackup_star.plist", 381, 535), "effectEmitter");
}

void MakeUpScene::blush_prt() {
    activity::playEffect("Blush.mp3");
    keepEmitter(effectEmitter, burst("small_change_part.plist", 514, 423), "effectEmitter");
    keepEmitter(effectEmitter2, burst("small_change_part.plist", 256, 423), "effectEmitter2");
}

void MakeUpScene::hair_prt() {
    activity::playEffect("Hair.mp3");
    keepEmitter(effectEmitter, burst("mackup_star.plist", 380, 790), "effectEmitter");
}
