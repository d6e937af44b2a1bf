// Taps on the makeup table: buttons, tools of the page on screen, scroll
// buttons and thumbnails, in that order.
#include "game/button_wobbles.h"
#include "game/globals.h"
#include "game/navigation.h"
#include "platform/ads/ad_bridge.h"
#include "scenes/makeup/makeup_scene.h"

namespace {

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
    if (hit(toolsNextButton, location)) turnToolPage(+1);
    if (hit(toolsPrevButton, location)) turnToolPage(-1);
    tapToolsOfPage(location, touch.id);
    if (hit(scrollDownButton, location)) {
        drawers.scroll(scrollPage, +1);
    } else if (hit(scrollUpButton, location)) {
        drawers.scroll(scrollPage, -1);
    }
    // The base eyebrows come back until the chosen ones are painted.
    drawers.chooseAt(location, [this](int category) {
        if (category == Eyebrow) baseEyebrowSprite->setOpacity(255);
    });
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

// Only the first tool hit on the page acts: the openers of the page in table
// order, then the painting brushes of their own. The lipstick icon is
// decoration.
void MakeUpScene::tapToolsOfPage(eng::Vec2 location, int finger) {
    const int category = drawers.openerAt(location, toolPage);
    if (category >= 0) {
        openFromTool(category, finger);
    } else if (const int brush = brushAt(location)) {
        crown();
        pickUp(brush, finger);
    }
}

// Opens the category's drawer and closes the other one of its page; an opener
// that is also a painting tool is picked up.
void MakeUpScene::openFromTool(int category, int finger) {
    crown();
    if (const int tool = paintingToolOf(drawers[category].opener)) pickUp(tool, finger);
    if (drawers.row(category).scroll.paging == activity::Paging::Counted) scrollPage = 0;
    desk_in();
    drawers.openAlone(category);
}
