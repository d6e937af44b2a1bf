// Touch handling of the dress-up scene: buttons, icons, arrows and the choice
// of an item, which dresses the figure with a sound and a burst.
#include "app/button_wobbles.h"
#include "app/globals.h"
#include "app/navigation.h"
#include "platform/ads/ad_bridge.h"
#include "scenes/dressup/dressup_view.h"

// Every step runs for every touch; a hit in one step does not stop the next.
bool dressup_view::onTouchBegan(eng::Touch& touch) {
    const eng::Vec2 p = touch.getLocation();
    if (activity::hit(moreButton, p)) {
        wobbleMoreButton();
        ads::AdBridge::showChartboostInterstitial();
    }
    foldOnTouch();
    if (activity::hit(backButton, p)) goBackToMakeUp();
    openIconAt(p);
    if (activity::hit(scrollDownButton, p)) {
        drawers.scroll(scrollPage, +1);
    } else if (activity::hit(scrollUpButton, p)) {
        drawers.scroll(scrollPage, -1);
    }
    selectItemAt(p);
    return true;
}

void dressup_view::onTouchMoved(eng::Touch& touch) {
    const eng::Vec2 p = touch.getLocation();
    eng::log("%3.0f %3.0f", static_cast<double>(p.x), static_cast<double>(p.y));
}

void dressup_view::onTouchEnded(eng::Touch&) {}

void dressup_view::wobbleMoreButton() {
    moreButton->runAction(game::squashWobble(scaleFactorX, scaleFactorY));
}

// Straight back to the makeup table, without the loading screen. The rest of
// the touch still runs on this scene, which lives until the fade ends.
void dressup_view::goBackToMakeUp() {
    activity::playEffect("Purse.mp3");
    game::openMakeUp();
}

void dressup_view::openIconAt(eng::Vec2 p) {
    for (size_t d = 0; d < icons.size(); ++d) {
        if (activity::hit(icons[d], p)) {
            openFromIcon(static_cast<int>(d));
            return;
        }
    }
}

void dressup_view::selectItemAt(eng::Vec2 p) {
    drawers.chooseAt(p, [this](int drawer, int number) { wearItem(drawer, number); });
}

void dressup_view::wearItem(int drawer, int number) {
    const WardrobeRow& row = wardrobe()[drawer];
    activity::playEffect(row.sound);
    if (row.shownOnWearing) worn[drawer]->setOpacity(255);
    startBurst(row.burst);
    worn[drawer]->setTexture(eng::format(row.picture, number));
}

// The previous burst plays on by itself; only the newest one is kept.
void dressup_view::startBurst(const Burst& burst) {
    if (eng::ParticleSystem* previous = effectEmitter.get()) previous->setName("");
    eng::ParticleSystem* emitter =
        addBurst(burst.plist, at(burst.x, burst.y), scaleFactorX, scaleFactorY, 25);
    emitter->setName("effectEmitter");
    effectEmitter = emitter;
}

void dressup_view::dress_prt() { startBurst(wardrobe()[Dress].burst); }
void dressup_view::nackless_prt() { startBurst(wardrobe()[Necklace].burst); }
void dressup_view::bracelet_prt() { startBurst(wardrobe()[Bracelet].burst); }
void dressup_view::gogals_prt() { startBurst(wardrobe()[Glasses].burst); }
void dressup_view::bag_prt() { startBurst(wardrobe()[Bag].burst); }
void dressup_view::shoe_prt() { startBurst(wardrobe()[Shoe].burst); }
