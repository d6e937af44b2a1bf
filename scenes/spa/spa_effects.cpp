// What a held tool does to the face on each move of the finger.
#include <algorithm>

#include "game/globals.h"
#include "scenes/spa/spa_view.h"

namespace spa {

int latherStep(int opacity) { return opacity < 250 ? opacity + 5 : 255; }

int rinseStep(int opacity) { return opacity > 4 ? opacity - 3 : 0; }

int wetStep(int opacity) { return opacity <= 244 ? opacity + 3 : 255; }

}  // namespace spa

namespace {

constexpr float kHairFallSeconds = 1.5f;
constexpr eng::Vec2 kHairFallTarget{200, -500};  // not scaled
constexpr float kHairTurnSeconds = 1.0f;
constexpr float kHairTurnDegrees = 500;

constexpr int kShowerSprayZ = 550;

}  // namespace

void spa_view::touchMoved(eng::Touch& touch) {
    const eng::Vec2 point = touch.getLocation();
    eng::log("%3.0f %3.0f", static_cast<double>(point.x), static_cast<double>(point.y));
    // Only the finger that holds the tool moves it.
    if (touch.id != activeTouch || !holdsTool()) return;
    const ToolRule& rule = toolRule(activeTool);
    (this->*rule.effect)(rule, point);
}

// The tool lays its mask only while it overlaps the face zone; its sound
// starts wherever it is rubbed.
void spa_view::lather(const ToolRule& rule, eng::Vec2 point) {
    if (rule.setsPhase) phase = rule.phase;
    eng::Sprite* node = rule.held(*this);
    node->setPosition(point);
    closeEyes();
    Wash& wash = washOf(rule);
    if (node->getBoundingBox().intersectsRect(faceArea->getBoundingBox())) {
        wash.applied = 1;
        eng::Sprite* mask = maskOf(rule.phase);
        mask->setOpacity(spa::latherStep(mask->getOpacity()));
    }
    startLoop(wash.*rule.loop, rule.sound);
}

void spa_view::shower(const ToolRule& rule, eng::Vec2 point) {
    phase = rule.phase;
    Wash& wash = washOf(rule);
    rule.held(*this)->setPosition(offsetBy(point, rule.heldOffset.x, rule.heldOffset.y));
    if (eng::ParticleSystem* spray = wash.spray.get()) {
        if (rule.raisesWater) reorderChild(spray, kShowerSprayZ);
        spray->setPosition(offsetBy(point, rule.waterOffset.x, rule.waterOffset.y));
    }
    closeEyes();
    startLoop(wash.*rule.loop, rule.sound);

    eng::Sprite* mask = maskOf(rule.phase);
    const bool insideMask = activity::hit(mask, point);
    if (insideMask) {
        mask->setOpacity(spa::rinseStep(mask->getOpacity()));
        if (!rule.chimesAfterWetting) rinseChime(mask, wash.chimed);
    }
    rinseDirt(point);
    if (insideMask) {
        wetDrops();
        if (rule.chimesAfterWetting) rinseChime(mask, wash.chimed);
    }
}

void spa_view::dryWithTowel(const ToolRule& rule, eng::Vec2 point) {
    phase = rule.phase;
    rule.held(*this)->setPosition(point);
    dryDrops();
}

// Laid on its eye when the finger reaches the eye's target, which then moves
// away so the mask goes on only once.
void spa_view::dragEyeMask(const ToolRule& rule, eng::Vec2 point) {
    phase = rule.phase;
    rule.held(*this)->setPosition(point);
    eng::Sprite* target = rule.target(*this);
    if (!activity::hit(target, point)) return;
    (this->*rule.putOn)();
    TapSound2();
    target->setPosition(activity::kParkedMarkers);
}

// A hair still under the tip on a later move starts its fall and turn anew.
void spa_view::pluckWithTweezers(const ToolRule& rule, eng::Vec2 point) {
    followWithTip(rule, point);
    const eng::Rect tip = rule.tip(*this)->getBoundingBox();
    for (eng::Sprite* hair : browHairs) {
        if (!tip.intersectsRect(hair->getBoundingBox())) continue;
        hair->runAction(eng::MoveTo::create(kHairFallSeconds, kHairFallTarget));
        hair->runAction(eng::RotateTo::create(kHairTurnSeconds, kHairTurnDegrees));
        loadparticals();
        activity::playEffect("Twizzer.mp3");
    }
}

void spa_view::brushPimples(const ToolRule& rule, eng::Vec2 point) {
    followWithTip(rule, point);
    const eng::Rect tip = rule.tip(*this)->getBoundingBox();
    for (eng::Sprite* pimple : pimples) {
        if (!tip.intersectsRect(pimple->getBoundingBox())) continue;
        pimple->setPosition(activity::kParkedMarkers);
        activity::playEffect("Pimple Burst.mp3");
    }
}

// The tool and its hit marker follow the finger at their offsets, the eyes
// close, and the tool's start sound plays the first time sound is on.
void spa_view::followWithTip(const ToolRule& rule, eng::Vec2 point) {
    phase = rule.phase;
    rule.held(*this)->setPosition(offsetBy(point, rule.heldOffset.x, rule.heldOffset.y));
    rule.tip(*this)->setPosition(offsetBy(point, rule.tipOffset.x, rule.tipOffset.y));
    closeEyes();
    if (MUSIC == 1 && this->*rule.started == 0) {
        activity::playEffect(rule.startSound);
        this->*rule.started = 1;
    }
}

// Sounds the first time the finger showers a mask that is fully rinsed.
void spa_view::rinseChime(const eng::Sprite* mask, int& chimed) {
    if (MUSIC != 1 || mask->getOpacity() != 0 || chimed != 0) return;
    activity::playEffect("Towel (4).mp3");
    chimed = 1;
}

// The dirt comes off only once all four lathering tools have touched the face.
void spa_view::rinseDirt(eng::Vec2 point) {
    for (const Wash& wash : washes) {
        if (wash.applied != 1) return;
    }
    if (!activity::hit(dirtLayer, point)) return;
    dirtLayer->setOpacity(spa::rinseStep(dirtLayer->getOpacity()));
}

void spa_view::wetDrops() {
    for (eng::Sprite* drop : drops) drop->setOpacity(spa::wetStep(drop->getOpacity()));
}

// The drops share one opacity, so all ten dry in the same move and each
// starts its own star burst.
void spa_view::dryDrops() {
    for (eng::Sprite* drop : drops) {
        if (drop->getOpacity() == 0) {
            drop->setOpacity(0);
            return;
        }
        const int dried = std::max(0, drop->getOpacity() - 3);
        drop->setOpacity(dried);
        if (dried == 0) ParticalCleanStars();
    }
}
