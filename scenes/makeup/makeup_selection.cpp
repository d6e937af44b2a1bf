// Taps on the makeup table: buttons, tools of the page on screen, scroll
// buttons and thumbnails, in that order; choices and their effects.
#include <string>

#include "app/button_wobbles.h"
#include "app/globals.h"
#include "app/navigation.h"
#include "platform/ads/ad_bridge.h"
#include "scenes/makeup/makeup_internal.h"
#include "scenes/makeup/makeup_scene.h"

namespace {

constexpr int kEffectZ = 25;

// Boxes are in the node's parent coordinates. The tools' parents are their
// page layers, and their boxes are compared with the touch as they are.
bool hit(const eng::Node* node, eng::Vec2 location) { return node->getBoundingBox().containsPoint(location); }

std::string numbered(const char* prefix, int n) { return prefix + std::to_string(n) + ".png"; }

void crown() { makeup::playEffect("Crown.mp3"); }

}  // namespace

bool MakeUpScene::onTouchBegan(eng::Touch& touch) {
    foldOnTouch();
    const eng::Vec2 location = touch.getLocation();
    // Each test below runs whatever the earlier ones hit; a scene replacement
    // takes effect only after this handler returns.
    if (hit(moreButton, location)) tapMoreButton();
    if (hit(backButton, location)) goBack();
    if (hit(forwardButton, location)) goForward();
    if (hit(toolsNextButton, location)) pageForwardStep();
    if (hit(toolsPrevButton, location)) pageBackStep();
    tapToolsOfPage(location);
    if (hit(scrollDownButton, location)) {
        scrollDownStep();
    } else if (hit(scrollUpButton, location)) {
        scrollUpStep();
    }
    tapThumbnails(location);
    return true;
}

void MakeUpScene::tapMoreButton() {
    moreButton->runAction(game::squashWobble(scaleFactorX, scaleFactorY));
    ads::AdBridge::showChartboostInterstitial();
}

void MakeUpScene::goBack() {
    makeup::playEffect("Purse.mp3");
    game::openSpa();
}

void MakeUpScene::goForward() {
    makeup::playEffect("Purse.mp3");
    ads::AdBridge::showAdMobInterstitial();
    game::openLoading(2);
}

void MakeUpScene::pickUp(eng::Sprite* tool, int toolNumber) {
    activeTool = toolNumber;
    // A tool still gliding home would otherwise be pulled away from the finger.
    tool->stopAllActions();
}

// Only the first tool hit on the page acts. The lipstick icon is decoration.
void MakeUpScene::tapToolsOfPage(eng::Vec2 location) {
    switch (toolPage) {
        case 1:
            if (hit(lashesTool, location)) {
                crown();
                lashesOpen = 1;
                eyelinerOpen = 0;
                desk_in();
                eyeliner_out();
                eyelance_in();
            } else if (hit(eyelinerTool, location)) {
                crown();
                pickUp(eyelinerTool, 5);
                eyelinerOpen = 1;
                lashesOpen = 0;
                desk_in();
                eyelance_out();
                eyeliner_in();
            }
            break;
        case 2:
            if (hit(eyebrowTool, location)) {
                crown();
                pickUp(eyebrowTool, 4);
                eyebrowOpen = 1;
                blushOpen = 0;
                desk_in();
                eyebrow_in();
                blush_out();
            } else if (hit(blushIcon, location)) {
                crown();
                blushOpen = 1;
                eyebrowOpen = 0;
                desk_in();
                blush_in();
                eyebrow_out();
            } else if (hit(blushBrush, location)) {
                crown();
                pickUp(blushBrush, 1);
            }
            break;
        case 3:
            if (hit(lipstickTool, location)) {
                crown();
                lipsOpen = 1;
                shadowOpen = 0;
                pickUp(lipstickTool, 2);
                desk_in();
                lipstick_in();
                eyeshadow_out();
            } else if (hit(shadowIcon, location)) {
                crown();
                shadowOpen = 1;
                lipsOpen = 0;
                desk_in();
                eyeshadow_in();
                lipstick_out();
            } else if (hit(shadowBrush, location)) {
                crown();
                pickUp(shadowBrush, 3);
            }
            break;
        case 4:
            if (hit(hairTool, location)) {
                crown();
                scrollPage = 0;
                hairOpen = 1;
                earringsOpen = 0;
                desk_in();
                hair_in();
                earing_out();
            } else if (hit(earringsTool, location)) {
                crown();
                scrollPage = 0;
                earringsOpen = 1;
                hairOpen = 0;
                desk_in();
                earing_in();
                hair_out();
            }
            break;
        default:
            break;
    }
}

// At most one thumbnail per open category is chosen: the first hit in number order.
void MakeUpScene::tapThumbnails(eng::Vec2 location) {
    struct Category {
        int open;
        eng::Sprite** items;
        int count;
        void (MakeUpScene::*choose)(int);
    };
    const Category categories[] = {
        {lashesOpen, lashesItems, kLashesCount, &MakeUpScene::chooseLashes},
        {eyelinerOpen, eyelinerItems, kEyelinerCount, &MakeUpScene::chooseEyeliner},
        {eyebrowOpen, eyebrowItems, kEyebrowCount, &MakeUpScene::chooseEyebrow},
        {blushOpen, blushItems, kBlushCount, &MakeUpScene::chooseBlush},
        {lipsOpen, lipsItems, kLipsCount, &MakeUpScene::chooseLips},
        {shadowOpen, shadowItems, kShadowCount, &MakeUpScene::chooseShadow},
        {hairOpen, hairItems, kHairCount, &MakeUpScene::chooseHair},
        {earringsOpen, earringsItems, kEarringsCount, &MakeUpScene::chooseEarrings},
    };
    for (const Category& category : categories) {
        if (category.open != 1) continue;
        for (int i = 0; i < category.count; ++i) {
            if (hit(category.items[i], location)) {
                (this->*category.choose)(i + 1);
                break;
            }
        }
    }
}

// --- choices -----------------------------------------------------------------

void MakeUpScene::chooseLashes(int n) {
    FLAG_EYES = n;
    eyes_prt();
    lashesBig->setTexture(numbered("lances_big_", n));
}

void MakeUpScene::chooseEyeliner(int n) {
    FLAG_EYELINER = n;
    eyelinerBig->setOpacity(0);
    eyelinerBig->setTexture(numbered("eyeline_big_", n));
}

void MakeUpScene::chooseEyebrow(int n) {
    FLAG_EYEBROW = n;
    baseEyebrowSprite->setOpacity(255);
    eyebrowBig->setOpacity(0);
    eyebrowBig->setTexture(numbered("eyebrow_big_", n));
}

void MakeUpScene::chooseBlush(int n) {
    FLAG_BLUSH = n;
    blushBig->setOpacity(0);
    blushBig->setTexture(numbered("blush_big_", n));
}

void MakeUpScene::chooseLips(int n) {
    FLAG_LIPS = n;
    lipsBig->setOpacity(0);
    lipsBig->setTexture(numbered("lips_big_", n));
}

void MakeUpScene::chooseShadow(int n) {
    FLAG_EYESHADOW = n;
    shadowBig->setOpacity(0);
    shadowBig->setTexture(numbered("shadow_big_", n));
}

void MakeUpScene::chooseHair(int n) {
    FLAG_HAIR = n;
    hair_prt();
    hairBig->setTexture(numbered("hair_big_", n));
}

void MakeUpScene::chooseEarrings(int n) {
    FLAG_EARING = n;
    earringsBig->setOpacity(255);
    blush_prt();
    earringsBig->setTexture(numbered("earrings_big_", n));
}

// --- effects -----------------------------------------------------------------

eng::ParticleSystem* MakeUpScene::burst(const char* plist, float x, float y) {
    eng::ParticleSystem* emitter = eng::ParticleSystem::create(plist);
    emitter->setPosition(at(x, y));
    emitter->setScale(scaleFactorX, scaleFactorY);
    addChild(emitter, kEffectZ);
    return emitter;
}

// The field names the emitter it holds now; one it replaced keeps no name.
void MakeUpScene::keepEmitter(eng::Weak<eng::ParticleSystem>& field, eng::ParticleSystem* emitter,
                              const char* name) {
    if (eng::ParticleSystem* previous = field.get()) previous->setName("");
    emitter->setName(name);
    field = emitter;
}

void MakeUpScene::lips_prt() {
    makeup::playEffect("Necklace.mp3");
    keepEmitter(effectEmitter, burst("small_change_part.plist", 379, 386), "effectEmitter");
}

void MakeUpScene::eyes_prt() {
    makeup::playEffect("Eyelash.mp3");
    keepEmitter(effectEmitter, burst("mackup_star.plist", 381, 535), "effectEmitter");
}

void MakeUpScene::blush_prt() {
    makeup::playEffect("Blush.mp3");
    keepEmitter(effectEmitter, burst("small_change_part.plist", 514, 423), "effectEmitter");
    keepEmitter(effectEmitter2, burst("small_change_part.plist", 256, 423), "effectEmitter2");
}

void MakeUpScene::hair_prt() {
    makeup::playEffect("Hair.mp3");
    keepEmitter(effectEmitter, burst("mackup_star.plist", 380, 790), "effectEmitter");
}
