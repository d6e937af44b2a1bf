// The five tool sets and the buttons that move between them; the scene's own
// forward and back buttons; the small operations the touch handlers call.
#include <span>

#include "game/button_wobbles.h"
#include "game/globals.h"
#include "game/navigation.h"
#include "platform/ads/ad_bridge.h"
#include "scenes/spa/spa_slots.h"
#include "scenes/spa/spa_view.h"

namespace {

using S = spa_view;
using W = spa_view::Wash;
using spa::ofWash;
using spa::own;

// Steps the spa scene through five sets of tools by sliding one set off the desk while the next
// slides in. phaseForward and phaseBack move phaseStep, set phase to phaseStep + 1 and call the
// matching Remove or Return method, which blanks and places the face masks and starts the slides.
// Sets of earlier phases wait off the left edge and those of later phases off the right, so each
// swap starts from the side the next set was left on. The remaining methods are single effects:
// swapping eye masks, sounds, star bursts and the tweezers' pinch.
constexpr float kOffLeft = -500;
constexpr float kOffRight = 1524;
// The masks are created at this same 380, 524 in spa_view.cpp; the two must agree or a mask would
// jump after the first swap.
constexpr float kMaskX = 380;
constexpr float kMaskY = 524;
constexpr float kSwapSeconds = 1.0f;
constexpr int kDimmed = 50;

struct DeskPlace {
    spa::SpriteSlot node;
    float x, y;
};

const DeskPlace kDesk1[] = {
    {own<&S::soapPlate>, 147, 68},
    {own<&S::soap>, 149, 102},
    {ofWash<0, &W::shower>, 406, 90},
    {ofWash<0, &W::deskTowel>, 637, 72},
};
const DeskPlace kDesk2[] = {
    {own<&S::scrubPlate>, 100, 95},       {own<&S::scrubber>, 140, 80},
    {own<&S::clumberTool>, 320, 55},      {own<&S::eyeMaskToolLeft>, 270, 90},
    {own<&S::eyeMaskToolRight>, 360, 90}, {ofWash<1, &W::shower>, 485, 90},
    {ofWash<1, &W::deskTowel>, 655, 72},
};
const DeskPlace kDesk3[] = {
    {own<&S::pinkMaskBowl>, 147, 95},
    {own<&S::pinkBrush>, 190, 80},
    {ofWash<2, &W::shower>, 406, 90},
    {ofWash<2, &W::deskTowel>, 637, 72},
};
const DeskPlace kDesk4[] = {
    {own<&S::faceMaskBowl>, 147, 95},
    {own<&S::faceMaskBrush>, 190, 80},
    {ofWash<3, &W::shower>, 406, 90},
    {ofWash<3, &W::deskTowel>, 637, 72},
};
const DeskPlace kDesk5[] = {
    {own<&S::tweezers>, 260, 60},
    {own<&S::pimpleRemover>, 580, 100},
    {own<&S::pimpleBrush>, 540, 60},
};

using Swap = void (S::*)();

// Phases 1 to 5.
struct PhaseRow {
    std::span<const DeskPlace> desk;  // its tools at their places
    eng::Sprite* S::*mask;            // its face mask in place at (380, 524), or null
    float maskAsideX;                 // where the mask waits when the desk steps back below it
    int forwardOpacity, backOpacity;  // the phase buttons while it is on the desk
    Swap fromBelow, fromAbove;        // the swaps that bring its set onto the desk
};

// clang-format off
const PhaseRow kPhases[] = {
    {kDesk1, &S::soapMask,  kOffLeft,  255,     kDimmed, nullptr,            &S::Return_Phase_1},
    {kDesk2, &S::scrubMask, kOffLeft,  255,     255,     &S::Remove_Phase_1, &S::Return_Phase_2},
    {kDesk3, &S::pinkMask,  kOffLeft,  255,     255,     &S::Remove_Phase_2, &S::Return_Phase_3},
    {kDesk4, &S::faceMask,  kOffRight, 255,     255,     &S::Remove_Phase_3, &S::Return_Phase_4},
    {kDesk5, nullptr,       0,         kDimmed, 255,     &S::Remove_Phase_4, nullptr},
};
// clang-format on

const PhaseRow& phaseRow(int phase) { return kPhases[phase - 1]; }

}  // namespace

// --- tool-set swaps --------------------------------------------------------------

// The masks are placed at once and transparent; the tools slide. Forward, the
// old set leaves to the left; back, the newer set leaves to the right.
void spa_view::swapDesk(int from, int to) {
    const bool forward = to > from;
    placeMask(to, kMaskX);
    placeMask(from, forward ? kOffLeft : phaseRow(from).maskAsideX);
    moveDeskSet(from, forward ? kOffLeft : kOffRight);
    bringDeskSet(to);
}

void spa_view::placeMask(int maskPhase, float x) {
    eng::Sprite* mask = maskOf(maskPhase);
    if (!mask) return;
    mask->setPosition(at(x, kMaskY));
    mask->setOpacity(0);
}

eng::Sprite* spa_view::maskOf(int maskPhase) const {
    eng::Sprite* spa_view::*mask = phaseRow(maskPhase).mask;
    return mask ? this->*mask : nullptr;
}

// The set keeps its heights and slides to x.
void spa_view::moveDeskSet(int setPhase, float x) {
    for (const DeskPlace& place : phaseRow(setPhase).desk) {
        place.node(*this)->runAction(eng::MoveTo::create(kSwapSeconds, at(x, place.y)));
    }
}

void spa_view::bringDeskSet(int setPhase) {
    for (const DeskPlace& place : phaseRow(setPhase).desk) {
        place.node(*this)->runAction(eng::MoveTo::create(kSwapSeconds, at(place.x, place.y)));
    }
}

// --- buttons -----------------------------------------------------------------------

void spa_view::wobbleSceneButton(eng::Sprite* button) {
    button->runAction(game::stretchWobble(scaleFactorX, scaleFactorY));
}

void spa_view::sceneForward() {
    wobbleSceneButton(forwardButton);
    TapSound2();
    Next_MakeUp();
}

void spa_view::sceneBack() {
    wobbleSceneButton(backButton);
    Prev_MakeUp();
}

// A dimmed button still wobbles and logs at the end of the range; the step
// counter is clamped back and nothing else happens.
void spa_view::phaseForward() {
    ++phaseStep;
    wobbleSceneButton(phaseForwardButton);
    eng::log("Next : %d", phaseStep);
    if (phaseStep < 1 || phaseStep > 4) {
        phaseStep = 4;
        return;
    }
    enterPhase(phaseStep + 1, true);
}

void spa_view::phaseBack() {
    --phaseStep;
    wobbleSceneButton(phaseBackButton);
    eng::log("Next : %d", phaseStep);
    if (phaseStep < 0 || phaseStep > 3) {
        phaseStep = 0;
        return;
    }
    enterPhase(phaseStep + 1, false);
}

// Forward the next set comes from below, back from above.
void spa_view::enterPhase(int next, bool forward) {
    const PhaseRow& row = phaseRow(next);
    takeHeldToolAway();
    phase = next;
    (this->*(forward ? row.fromBelow : row.fromAbove))();
    phaseBackButton->setOpacity(row.backOpacity);
    phaseForwardButton->setOpacity(row.forwardOpacity);
    TapSound2();
}

void spa_view::Next_MakeUp() {
    ads::AdBridge::hideBanner();
    game::openLoading(1);
}

void spa_view::Prev_MakeUp() {}

// --- small operations ------------------------------------------------------------

void spa_view::EyeMask1() {
    // The mask on the face and the one on the desk are separate sprites, and only their visibility
    // changes. tryTakeEyeMaskOff relies on this flag to tell whether a mask is being worn.
    eyeMaskOnLeft->setVisible(true);
    eyeMaskToolLeft->setVisible(false);
}

void spa_view::EyeMask2() {
    eyeMaskOnRight->setVisible(true);
    eyeMaskToolRight->setVisible(false);
}

void spa_view::TapSound2() { activity::playEffect("Button.mp3"); }

// Each burst is a new emitter; earlier ones stay until they end by themselves.
void spa_view::ParticalCleanStars() {
    // Scaled by scaleFactorX and then by scaleFactorY: the second one stands.
    eng::ParticleSystem* stars = addBurst("Clean Stars.plist", at(375, 412), scaleFactorY, scaleFactorY, 100);
    stars->setName("starsEmitter");
    // The reference is weak and is overwritten by each burst, so it reaches only the newest
    // emitter and does not keep it alive.
    starsEmitter = stars;
}

// The tweezers pinch: the closed picture for 0.1 s, then their own again.
void spa_view::loadparticals() {
    eng::Animation* animation = eng::Animation::create();
    animation->setDelayPerUnit(0.1f);
    animation->addSpriteFrameWithFile("eyebrowremover_2.png");
    // The last frame is the file the tweezers were created with, so the pinch ends on their
    // resting picture.
    animation->addSpriteFrameWithFile("eyebrowremover_1.png");
    pinchAnimation = animation;
    eng::Animate* action = eng::Animate::create(animation);
    pinchAction = action;
    tweezers->runAction(action);
}
