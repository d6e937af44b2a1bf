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

using S = spa_view;

constexpr float kHairFallSeconds = 1.5f;
constexpr eng::Vec2 kHairFallTarget{200, -500};  // not scaled
constexpr float kHairTurnSeconds = 1.0f;
constexpr float kHairTurnDegrees = 500;

struct LatherTool {
    int tool;
    int phase;  // 0: the phase is left as it is
    eng::Sprite* S::*node;
    int S::*applied;
    eng::Sprite* S::*mask;
    S::LoopSound S::*loop;
    const char* sound;
};

const LatherTool kLatherTools[] = {
    {1, 0, &S::soap, &S::soapApplied, &S::soapMask, &S::soapLoop, "Soap.mp3"},
    {4, 2, &S::scrubber, &S::scrubApplied, &S::scrubMask, &S::scrubberLoop, "Scrubber.mp3"},
    {9, 3, &S::pinkBrush, &S::pinkMaskApplied, &S::pinkMask, &S::pinkBrushLoop, "Scrubber.mp3"},
    {12, 4, &S::faceMaskBrush, &S::faceMaskApplied, &S::faceMask, &S::faceMaskBrushLoop, "Scrubber.mp3"},
};

struct ShowerTool {
    int tool;
    int phase;
    eng::Sprite* S::*head;
    eng::Vec2 headOffset;
    eng::Weak<eng::ParticleSystem> S::*spray;
    eng::Vec2 sprayOffset;
    eng::Sprite* S::*mask;
    int S::*chimed;
    S::LoopSound S::*loop;
    bool raiseSpray;         // the water is lifted above everything on each move
    bool chimeAfterWetting;  // the chime waits until the drops have been wetted
};

// clang-format off
const ShowerTool kShowers[] = {
    {2,  1, &S::shower1, {0, 0},    &S::spray1, {-40, 45},
     &S::soapMask,  &S::soapMaskChimed,  &S::shower1Loop, true,  false},
    {7,  2, &S::shower2, {-40, 45}, &S::spray2, {-87, 45},
     &S::scrubMask, &S::scrubMaskChimed, &S::shower2Loop, false, false},
    {10, 3, &S::shower3, {-40, 45}, &S::spray3, {-87, 45},
     &S::pinkMask,  &S::pinkMaskChimed,  &S::shower3Loop, false, false},
    {13, 4, &S::shower4, {-40, 45}, &S::spray4, {-87, 45},
     &S::faceMask,  &S::faceMaskChimed,  &S::shower4Loop, false, true},
};
// clang-format on

struct Towel {
    int tool;
    int phase;
    eng::Sprite* S::*bigTowel;
};

const Towel kTowels[] = {
    {3, 1, &S::bigTowel1},
    {8, 2, &S::bigTowel2},
    {11, 3, &S::bigTowel3},
    {14, 4, &S::bigTowel4},
};

template <class Table, size_t N>
const Table* find(const Table (&table)[N], int tool) {
    auto it =
        std::find_if(std::begin(table), std::end(table), [tool](const Table& t) { return t.tool == tool; });
    return it == std::end(table) ? nullptr : it;
}

constexpr int kShowerSprayZ = 550;

}  // namespace

void spa_view::touchMoved(eng::Touch& touch) {
    const eng::Vec2 point = touch.getLocation();
    eng::log("%3.0f %3.0f", static_cast<double>(point.x), static_cast<double>(point.y));
    // Only the finger that holds the tool moves it.
    if (touch.id == activeTouch) applyTool(activeTool, point);
}

void spa_view::applyTool(int tool, eng::Vec2 point) {
    switch (tool) {
        case 1:
        case 4:
        case 9:
        case 12:
            lather(tool, point);
            break;
        case 2:
        case 7:
        case 10:
        case 13:
            shower(tool, point);
            break;
        case 3:
        case 8:
        case 11:
        case 14:
            dryWithTowel(tool, point);
            break;
        case 5:
        case 6:
            dragEyeMask(tool, point);
            break;
        case 15:
            pluckWithTweezers(point);
            break;
        case 16:
            brushPimples(point);
            break;
        default:
            break;
    }
}

// The tool lays its mask only while it overlaps the face zone; its sound
// starts wherever it is rubbed.
void spa_view::lather(int tool, eng::Vec2 point) {
    const LatherTool& t = *find(kLatherTools, tool);
    if (t.phase != 0) phase = t.phase;
    eng::Sprite* node = this->*t.node;
    node->setPosition(point);
    closeEyes();
    if (node->getBoundingBox().intersectsRect(faceArea->getBoundingBox())) {
        this->*t.applied = 1;
        eng::Sprite* mask = this->*t.mask;
        mask->setOpacity(spa::latherStep(mask->getOpacity()));
    }
    startLoop(this->*t.loop, t.sound);
}

void spa_view::shower(int tool, eng::Vec2 point) {
    const ShowerTool& t = *find(kShowers, tool);
    phase = t.phase;
    (this->*t.head)->setPosition(offsetBy(point, t.headOffset.x, t.headOffset.y));
    if (eng::ParticleSystem* spray = (this->*t.spray).get()) {
        if (t.raiseSpray) reorderChild(spray, kShowerSprayZ);
        spray->setPosition(offsetBy(point, t.sprayOffset.x, t.sprayOffset.y));
    }
    closeEyes();
    startLoop(this->*t.loop, "Shower.mp3");

    eng::Sprite* mask = this->*t.mask;
    const bool insideMask = activity::hit(mask, point);
    if (insideMask) {
        mask->setOpacity(spa::rinseStep(mask->getOpacity()));
        if (!t.chimeAfterWetting) rinseChime(mask, this->*t.chimed);
    }
    rinseDirt(point);
    if (insideMask) {
        wetDrops();
        if (t.chimeAfterWetting) rinseChime(mask, this->*t.chimed);
    }
}

void spa_view::dryWithTowel(int tool, eng::Vec2 point) {
    const Towel& t = *find(kTowels, tool);
    phase = t.phase;
    (this->*t.bigTowel)->setPosition(point);
    dryDrops();
}

// Laid on its eye when the finger reaches the eye's target, which then moves
// away so the mask goes on only once.
void spa_view::dragEyeMask(int tool, eng::Vec2 point) {
    const bool left = tool == 5;
    phase = 2;
    (left ? eyeMaskToolLeft : eyeMaskToolRight)->setPosition(point);
    eng::Sprite* target = left ? eyeTargetLeft : eyeTargetRight;
    if (!activity::hit(target, point)) return;
    if (left) {
        EyeMask1();
    } else {
        EyeMask2();
    }
    TapSound2();
    target->setPosition(activity::kParkedMarkers);
}

// A hair still under the tip on a later move starts its fall and turn anew.
void spa_view::pluckWithTweezers(eng::Vec2 point) {
    phase = 5;
    tweezers->setPosition(offsetBy(point, -80, 28));
    tweezerTip->setPosition(offsetBy(point, -140, 57));
    closeEyes();
    if (MUSIC == 1 && tweezerSoundPlayed == 0) {
        activity::playEffect("Twizzer (3).mp3");
        tweezerSoundPlayed = 1;
    }
    const eng::Rect tip = tweezerTip->getBoundingBox();
    for (eng::Sprite* hair : browHairs) {
        if (!tip.intersectsRect(hair->getBoundingBox())) continue;
        hair->runAction(eng::MoveTo::create(kHairFallSeconds, kHairFallTarget));
        hair->runAction(eng::RotateTo::create(kHairTurnSeconds, kHairTurnDegrees));
        loadparticals();
        activity::playEffect("Twizzer.mp3");
    }
}

void spa_view::brushPimples(eng::Vec2 point) {
    phase = 5;
    pimpleBrush->setPosition(offsetBy(point, -80, 28));
    brushTip->setPosition(offsetBy(point, -138, 3));
    closeEyes();
    if (MUSIC == 1 && pimpleSoundPlayed == 0) {
        activity::playEffect("pimple remover (1).mp3");
        pimpleSoundPlayed = 1;
    }
    const eng::Rect tip = brushTip->getBoundingBox();
    for (eng::Sprite* pimple : pimples) {
        if (!tip.intersectsRect(pimple->getBoundingBox())) continue;
        pimple->setPosition(activity::kParkedMarkers);
        activity::playEffect("Pimple Burst.mp3");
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
    if (soapApplied != 1 || scrubApplied != 1 || pinkMaskApplied != 1 || faceMaskApplied != 1) return;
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
