// Touch handling of the dress-up scene: buttons, icons, arrows and the choice
// of an item, which dresses the figure with a sound and a burst.
#include "game/button_wobbles.h"
#include "game/globals.h"
#include "game/navigation.h"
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
    drawers.chooseAt(p);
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
    const int drawer = drawers.openerAt(p, 0);
    if (drawer >= 0) openFromIcon(drawer);
}
