// The five tool sets and the buttons that move between them; the scene's own
// forward and back buttons; the small operations the touch handlers call.
#include <vector>

#include "game/button_wobbles.h"
#include "game/globals.h"
#include "game/navigation.h"
#include "platform/ads/ad_bridge.h"
#include "scenes/spa/spa_view.h"

namespace {

constexpr float kOffLeft = -500;
constexpr float kOffRight = 1524;
constexpr float kMaskX = 380;
constexpr float kMaskY = 524;
constexpr float kSwapSeconds = 1.0f;
constexpr int kDimmed = 50;

struct DeskPlace {
    eng::Sprite* spa_view::*node;
    float x, y;
};

// The tools of each phase at their places on the desk.
const std::vector<DeskPlace>& deskSet(int phase) {
    static const std::vector<DeskPlace> sets[5] = {
        {{&spa_view::soapPlate, 147, 68},
         {&spa_view::soap, 149, 102},
         {&spa_view::shower1, 406, 90},
         {&spa_view::deskTowel1, 637, 72}},
        {{&spa_view::scrubPlate, 100, 95},
         {&spa_view::scrubber, 140, 80},
         {&spa_view::clumberTool, 320, 55},
         {&spa_view::eyeMaskToolLeft, 270, 90},
         {&spa_view::eyeMaskToolRight, 360, 90},
         {&spa_view::shower2, 485, 90},
         {&spa_view::deskTowel2, 655, 72}},
        {{&spa_view::pinkMaskBowl, 147, 95},
         {&spa_view::pinkBrush, 190, 80},
         {&spa_view::shower3, 406, 90},
         {&spa_view::deskTowel3, 637, 72}},
        {{&spa_view::faceMaskBowl, 147, 95},
         {&spa_view::faceMaskBrush, 190, 80},
         {&spa_view::shower4, 406, 90},
         {&spa_view::deskTowel4, 637, 72}},
        {{&spa_view::tweezers, 260, 60},
         {&spa_view::pimpleRemover, 580, 100},
         {&spa_view::pimpleBrush, 540, 60}},
    };
    return sets[phase - 1];
}

}  // namespace

// --- tool-set swaps --------------------------------------------------------------

void spa_view::placeMask(eng::Sprite* mask, float x) {
    mask->setPosition(at(x, kMaskY));
    mask->setOpacity(0);
}

// The set keeps its heights and slides to x.
void spa_view::moveDeskSet(int setPhase, float x) {
    for (const DeskPlace& place : deskSet(setPhase)) {
        (this->*place.node)->runAction(eng::MoveTo::create(kSwapSeconds, at(x, place.y)));
    }
}

void spa_view::bringDeskSet(int setPhase) {
    for (const DeskPlace& place : deskSet(setPhase)) {
        (this->*place.node)->runAction(eng::MoveTo::create(kSwapSeconds, at(place.x, place.y)));
    }
}

void spa_view::Remove_Phase_1() {
    placeMask(soapMask, kOffLeft);
    placeMask(scrubMask, kMaskX);
    moveDeskSet(1, kOffLeft);
    bringDeskSet(2);
}

void spa_view::Remove_Phase_2() {
    placeMask(scrubMask, kOffLeft);
    placeMask(pinkMask, kMaskX);
    moveDeskSet(2, kOffLeft);
    bringDeskSet(3);
}

void spa_view::Remove_Phase_3() {
    placeMask(pinkMask, kOffLeft);
    placeMask(faceMask, kMaskX);
    moveDeskSet(3, kOffLeft);
    bringDeskSet(4);
}

void spa_view::Remove_Phase_4() {
    placeMask(faceMask, kOffLeft);
    moveDeskSet(4, kOffLeft);
    bringDeskSet(5);
}

void spa_view::Return_Phase_1() {
    placeMask(soapMask, kMaskX);
    placeMask(scrubMask, kOffLeft);
    moveDeskSet(2, kOffRight);
    bringDeskSet(1);
}

void spa_view::Return_Phase_2() {
    placeMask(pinkMask, kOffLeft);
    placeMask(scrubMask, kMaskX);
    moveDeskSet(3, kOffRight);
    bringDeskSet(2);
}

void spa_view::Return_Phase_3() {
    placeMask(pinkMask, kMaskX);
    placeMask(faceMask, kOffRight);
    moveDeskSet(4, kOffRight);
    bringDeskSet(3);
}

void spa_view::Return_Phase_4() {
    placeMask(faceMask, kMaskX);
    moveDeskSet(5, kOffRight);
    bringDeskSet(4);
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
    if (phaseStep >= 1 && phaseStep <= 4) takeHeldToolAway();
    switch (phaseStep) {
        case 1:
            phase = 2;
            Remove_Phase_1();
            break;
        case 2:
            phase = 3;
            Remove_Phase_2();
            break;
        case 3:
            phase = 4;
            Remove_Phase_3();
            break;
        case 4:
            phase = 5;
            Remove_Phase_4();
            break;
        default:
            phaseStep = 4;
            return;
    }
    phaseBackButton->setOpacity(255);
    phaseForwardButton->setOpacity(phaseStep == 4 ? kDimmed : 255);
    TapSound2();
}

void spa_view::phaseBack() {
    --phaseStep;
    wobbleSceneButton(phaseBackButton);
    eng::log("Next : %d", phaseStep);
    if (phaseStep >= 0 && phaseStep <= 3) takeHeldToolAway();
    switch (phaseStep) {
        case 0:
            phase = 1;
            Return_Phase_1();
            phaseBackButton->setOpacity(kDimmed);
            break;
        case 1:
            phase = 2;
            Return_Phase_2();
            break;
        case 2:
            phase = 3;
            Return_Phase_3();
            break;
        case 3:
            phase = 4;
            Return_Phase_4();
            break;
        default:
            phaseStep = 0;
            return;
    }
    phaseForwardButton->setOpacity(255);
    TapSound2();
}

void spa_view::Next_MakeUp() {
    ads::AdBridge::hideBanner();
    game::openLoading(1);
}

void spa_view::Prev_MakeUp() {}

// --- small operations ------------------------------------------------------------

void spa_view::EyeMask1() {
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
    starsEmitter = stars;
}

// The tweezers pinch: the closed picture for 0.1 s, then their own again.
void spa_view::loadparticals() {
    eng::Animation* animation = eng::Animation::create();
    animation->setDelayPerUnit(0.1f);
    animation->addSpriteFrameWithFile("eyebrowremover_2.png");
    animation->addSpriteFrameWithFile("eyebrowremover_1.png");
    pinchAnimation = animation;
    eng::Animate* action = eng::Animate::create(animation);
    pinchAction = action;
    tweezers->runAction(action);
}
