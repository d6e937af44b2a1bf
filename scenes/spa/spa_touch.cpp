// Routing of a new touch, picking up a tool and putting it back.
#include "game/button_wobbles.h"
#include "game/globals.h"
#include "platform/ads/ad_bridge.h"
#include "platform/engine/engine_context.h"
#include "scenes/spa/spa_view.h"

namespace {

constexpr int kRaisedZ = 500;
constexpr float kReleaseSeconds = 1.0f;
constexpr float kFallenY = -600;

using S = spa_view;

// Indexed by tool number - 1. Towels hold their big towel; the rest hold the
// node that was touched.
const S::ToolRule kTools[S::kToolCount] = {
    {1, &S::soap, &S::soap, nullptr, &S::soapLoop, false, false, 149, 102},
    {1, &S::shower1, &S::shower1, &S::spray1, &S::shower1Loop, false, false, 406, 90},
    {1, &S::deskTowel1, &S::bigTowel1, nullptr, nullptr, true, false, 0, 0},
    {2, &S::scrubber, &S::scrubber, nullptr, &S::scrubberLoop, false, false, 140, 80},
    {2, &S::eyeMaskToolLeft, &S::eyeMaskToolLeft, nullptr, nullptr, false, true, 270, 90},
    {2, &S::eyeMaskToolRight, &S::eyeMaskToolRight, nullptr, nullptr, false, true, 360, 90},
    {2, &S::shower2, &S::shower2, &S::spray2, &S::shower2Loop, false, false, 485, 90},
    {2, &S::deskTowel2, &S::bigTowel2, nullptr, nullptr, true, false, 0, 0},
    {3, &S::pinkBrush, &S::pinkBrush, nullptr, &S::pinkBrushLoop, false, false, 190, 80},
    {3, &S::shower3, &S::shower3, &S::spray3, &S::shower3Loop, false, false, 406, 90},
    {3, &S::deskTowel3, &S::bigTowel3, nullptr, nullptr, true, false, 0, 0},
    {4, &S::faceMaskBrush, &S::faceMaskBrush, nullptr, &S::faceMaskBrushLoop, false, false, 190, 80},
    {4, &S::shower4, &S::shower4, &S::spray4, &S::shower4Loop, false, false, 406, 90},
    {4, &S::deskTowel4, &S::bigTowel4, nullptr, nullptr, true, false, 0, 0},
    {5, &S::tweezers, &S::tweezers, nullptr, nullptr, false, false, 260, 60},
    {5, &S::pimpleBrush, &S::pimpleBrush, nullptr, nullptr, false, false, 540, 60},
};

eng::FiniteTimeAction* easedMove(eng::Vec2 to) {
    return eng::EaseSineIn::create(eng::MoveTo::create(kReleaseSeconds, to));
}

}  // namespace

const spa_view::ToolRule& spa_view::toolRule(int tool) { return kTools[tool - 1]; }

void spa_view::openEyes() {
    eyesOpen->setVisible(true);
    eyesClosed->setVisible(false);
}

void spa_view::closeEyes() {
    eyesOpen->setVisible(false);
    eyesClosed->setVisible(true);
}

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
    if (phase != rule.phase || !activity::hit(this->*rule.hit, point)) return;
    if (activeTool != 0 && activeTouch != finger) return;

    eng::Sprite* held = this->*rule.held;
    reorderChild(held, kRaisedZ);
    if (rule.spray) {
        if (eng::ParticleSystem* spray = (this->*rule.spray).get()) reorderChild(spray, kRaisedZ);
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
    const eng::Vec2 fallen{deskTool->getPositionX(), at(0, kFallenY).y};
    maskOnFace->runAction(easedMove(fallen));
    TapSound2();
}

bool spa_view::holdsTool() const { return activeTool >= 1 && activeTool <= kToolCount; }

// Only the end of the touch that holds the tool puts it back.
void spa_view::touchEnded(eng::Touch& touch) {
    if (touch.id == activeTouch && holdsTool()) releaseTool(activeTool);
}

// A cancelled touch puts its tool back as an ended one does.
void spa_view::touchCancelled(eng::Touch& touch) { touchEnded(touch); }

void spa_view::willLeave() {
    if (holdsTool()) releaseTool(activeTool);
}

// A phase step while a tool is held: the tool's loop stops and the eyes open,
// and the swap's own move takes the tool off the desk. A towel drops as on
// release, since no swap moves the big towels.
void spa_view::takeHeldToolAway() {
    if (!holdsTool()) return;
    if (toolRule(activeTool).towel) {
        releaseTool(activeTool);
    } else {
        letGo(activeTool);
    }
}

void spa_view::releaseTool(int tool) {
    const ToolRule& rule = toolRule(tool);
    eng::Sprite* held = this->*rule.held;
    if (rule.towel) {
        held->runAction(easedMove({held->getPositionX(), at(0, kFallenY).y}));
    } else {
        held->runAction(easedMove(at(rule.homeX, rule.homeY)));
    }
    letGo(tool);
}

// The water parks, the loop stops, nothing is held and the eyes open.
void spa_view::letGo(int tool) {
    const ToolRule& rule = toolRule(tool);
    if (rule.spray) {
        if (eng::ParticleSystem* spray = (this->*rule.spray).get())
            spray->setPosition(activity::kParkedEmitters);
    }
    if (rule.loop) stopLoop(this->*rule.loop);
    activeTool = 0;
    activeTouch = -1;
    openEyes();
}

// A tool still held when the scene is replaced (toolbar or forward button
// pressed by another finger) would otherwise loop on in the next scene.
void spa_view::onExit() {
    eng::Layer::onExit();
    stopAllLoops();
}

void spa_view::soundSwitched() {
    if (MUSIC != 1) stopAllLoops();
}

void spa_view::stopAllLoops() {
    for (LoopSound* slot : {&soapLoop, &shower1Loop, &scrubberLoop, &shower2Loop, &pinkBrushLoop,
                            &shower3Loop, &faceMaskBrushLoop, &shower4Loop}) {
        stopLoop(*slot);
    }
}

void spa_view::startLoop(LoopSound& slot, const char* file) {
    if (MUSIC != 1 || slot.playing != 0) return;
    slot.playing = 1;
    slot.id = eng::audio().playEffect(file, true, 1.0f, 0.0f, 1.0f);
}

void spa_view::stopLoop(LoopSound& slot) {
    if (slot.playing != 1) return;
    slot.playing = 0;
    eng::audio().stopEffect(slot.id);
}
