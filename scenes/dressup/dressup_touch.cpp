// Touch handling of the dress-up scene: buttons, icons, arrows and the choice
// of an item, which dresses the figure with a sound and a burst.
#include "app/button_wobbles.h"
#include "app/globals.h"
#include "app/navigation.h"
#include "platform/ads/ad_bridge.h"
#include "scenes/dressup/dressup_view.h"

namespace {

// What choosing an item of a drawer does to the figure.
struct Wearing {
    const char* sound;
    eng::Sprite* dressup_view::*worn;
    const char* bigPattern;
    void (dressup_view::*burst)();
};

// In drawer order: dress, necklace, bracelet, glasses, bag, shoe.
const Wearing kWearing[] = {
    {"Dress.mp3", &dressup_view::dressBig, "big_dress_%d.png", &dressup_view::dress_prt},
    {"Shoes.mp3", &dressup_view::necklaceBig, "big_neackless_%d.png", &dressup_view::nackless_prt},
    {"T-Shirt.mp3", &dressup_view::braceletBig, "big_bracelet_%d.png", &dressup_view::bracelet_prt},
    {"Purse.mp3", &dressup_view::glassesBig, "big_gogals_%d.png", &dressup_view::gogals_prt},
    {"Purse.mp3", &dressup_view::bagBig, "big_bags_%d.png", &dressup_view::bag_prt},
    {"Shoes.mp3", &dressup_view::shoeBig, "big_shoo_%d.png", &dressup_view::shoe_prt},
};

}  // namespace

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
        scrollDown();
    } else if (activity::hit(scrollUpButton, p)) {
        scrollUp();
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
    for (DrawerId id : kDrawerOrder) {
        if (activity::hit(drawer(id).icon, p)) {
            openFromIcon(id);
            return;
        }
    }
}

void dressup_view::selectItemAt(eng::Vec2 p) {
    for (DrawerId id : kDrawerOrder) {
        const Drawer d = drawer(id);
        if (d.open != 1) continue;
        for (size_t i = 0; i < d.items.size(); ++i) {
            if (activity::hit(d.items[i], p)) {
                wearItem(id, static_cast<int>(i) + 1);
                break;
            }
        }
    }
}

void dressup_view::wearItem(DrawerId id, int number) {
    const Wearing& w = kWearing[static_cast<int>(id)];
    eng::Sprite* worn = this->*w.worn;
    activity::playEffect(w.sound);
    if (id != DrawerId::Dress) worn->setOpacity(255);
    (this->*w.burst)();
    worn->setTexture(eng::format(w.bigPattern, number));
}

// The previous burst plays on by itself; only the newest one is kept.
void dressup_view::startBurst(const char* plist, float x, float y) {
    if (eng::ParticleSystem* previous = effectEmitter.get()) previous->setName("");
    eng::ParticleSystem* emitter = addBurst(plist, at(x, y), scaleFactorX, scaleFactorY, 25);
    emitter->setName("effectEmitter");
    effectEmitter = emitter;
}

void dressup_view::dress_prt() { startBurst("small_change_part3.plist", 350, 400); }
void dressup_view::nackless_prt() { startBurst("small_change_part.plist", 360, 712); }
void dressup_view::bracelet_prt() { startBurst("small_change_part.plist", 240, 510); }
void dressup_view::gogals_prt() { startBurst("small_change_part.plist", 362, 805); }
void dressup_view::bag_prt() { startBurst("small_change_part2.plist", 500, 611); }
void dressup_view::shoe_prt() { startBurst("small_change_part2.plist", 360, 76); }
