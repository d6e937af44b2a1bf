// Routing of a new touch, picking up a tool and putting it back.
#include "game/button_wobbles.h"
#include "platform/ads/ad_bridge.h"
#include "scenes/spa/spa_view.h"

namespace {

constexpr int kRaisedZ = 500;

}  // namespace

// Every test whose box holds the point acts; a later tool overwrites an
// earlier one, and a phase button may change the phase the tool tests read.
// While one finger holds a tool, other fingers press buttons but pick up
// nothing.
bool spa_view::touchBegan(eng::Touch& touch) {
    const eng::Vec2 point = touch.getLocation();

    if (activity::hit(moreButton, point)) tapMoreButton();
    foldOnTouch();
    if (activity::hit(forwardButton, point)) sceneForward();
    if (activity::hit(backButton, point)) sceneBack();
    if (activity::hit(phaseForwardButton, point)) phaseForward();
    if (activity::hit(phaseBackButton, point)) phaseBack();

    for (int tool = 1; tool <= 6; ++tool) tryPickUp(tool, point, touch.id);
    tryTakeEyeMaskOff(eyeMaskOnLeft, eyeMaskToolLeft, point);
    tryTakeEyeMaskOff(eyeMaskOnRight, eyeMaskToolRight, point);
    for (int tool = 7; tool <= kToolCount; ++tool) tryPickUp(tool, point, touch.id);
    return true;
}

// Its own squash-and-stretch on top of the idle one, then the interstitial.
void spa_view::tapMoreButton() {
    moreButton->runAction(game::squashWobble(scaleFactorX, scaleFactorY));
    ads::AdBridge::showChartboostInterstitial();
}

void spa_view::tryPickUp(int tool, eng::Vec2 point, int finger) {
    const ToolRule& rule = toolRule(tool);
    if (phase != rule.phase || !activity::hit(rule.hit(*this), point)) return;
    if (activeTool != 0 && activeTouch != finger) return;

    eng::Sprite* held = rule.held(*this);
    reorderChild(held, kRaisedZ);
    if (rule.water) {
        if (eng::ParticleSystem* spray = washOf(rule).spray.get()) reorderChild(spray, kRaisedZ);
    }
    if (rule.towel) {
        held->setPosition(point);
        closeEyes();
        activity::playEffect("towel touch.mp3");
    }
    if (rule.closesEyes) closeEyes();
    activeTool = tool;
    activeTouch = finger;
}

// The mask falls off the bottom of the screen below its desk tool. A mask
// that has not been put on (still hidden) is not on the face to take off.
void spa_view::tryTakeEyeMaskOff(eng::Sprite* maskOnFace, const eng::Sprite* deskTool, eng::Vec2 point) {
    if (phase != 2 || !maskOnFace->isVisible() || !activity::hit(maskOnFace, point)) return;
    const eng::Vec2 fallen{deskTool->getPositionX(), at(0, spa::kFallenY).y};
    maskOnFace->runAction(spa::easedMove(fallen));
    TapSound2();
}

// Only the end of the touch that holds the tool puts it back.
void spa_view::touchEnded(eng::Touch& touch) {
    if (touch.id == activeTouch && holdsTool()) releaseTool(activeTool);
}

// A cancelled touch puts its tool back as an ended one does.
void spa_view::touchCancelled(eng::Touch& touch) { touchEnded(touch); }

void spa_view::willLeave() {
    if (holdsTool()) releaseTool(activeTool);
}
