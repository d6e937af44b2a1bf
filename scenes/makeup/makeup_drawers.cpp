// The drawer on the left edge (filling, emptying, scrolling) and the tool
// pages of the desk tray.
#include <algorithm>

#include "app/scene_scaffold.h"
#include "scenes/makeup/makeup_internal.h"
#include "scenes/makeup/makeup_scene.h"

namespace {

constexpr float kDrawerX = 40;
constexpr float kFiveRows[] = {730, 630, 530, 430, 330};
constexpr float kSixRows[] = {730, 650, 570, 490, 410, 330};
constexpr float kFourRows[] = {735, 600, 465, 330};
constexpr float kEightRows[] = {755, 690, 625, 560, 495, 430, 365, 300};

// How a category's thumbnails fill the drawer: page p (from 0) shows items
// p * rows onwards, one per row, as far as the category has items.
struct DrawerLayout {
    int count;
    const float* ys;
    int rows;
};

constexpr DrawerLayout kLashesDrawer{MakeUpScene::kLashesCount, kFiveRows, 5};
constexpr DrawerLayout kEyelinerDrawer{MakeUpScene::kEyelinerCount, kSixRows, 6};
constexpr DrawerLayout kEyebrowDrawer{MakeUpScene::kEyebrowCount, kFourRows, 4};
constexpr DrawerLayout kBlushDrawer{MakeUpScene::kBlushCount, kFiveRows, 5};
constexpr DrawerLayout kLipsDrawer{MakeUpScene::kLipsCount, kEightRows, 8};
constexpr DrawerLayout kShadowDrawer{MakeUpScene::kShadowCount, kFiveRows, 5};
constexpr DrawerLayout kHairDrawer{MakeUpScene::kHairCount, kFourRows, 4};
constexpr DrawerLayout kEarringsDrawer{MakeUpScene::kEarringsCount, kFourRows, 4};

constexpr int kFullOpacity = 255;
constexpr int kDimmed = 100;
constexpr float kDrawerSlide = 0.1f;
constexpr float kPageSlide = 0.5f;

void parkAll(eng::Sprite** items, int count) {
    for (int i = 0; i < count; ++i) items[i]->setPosition(makeup::kThumbnailParking);
}

// Parks the category's other thumbnails and lays out those of the page.
void showDrawerPage(eng::Size visible, eng::Sprite** items, const DrawerLayout& drawer, int page) {
    parkAll(items, drawer.count);
    const int first = page * drawer.rows;
    const int last = std::min(drawer.count, first + drawer.rows);
    for (int i = first; i < last; ++i) {
        items[i]->setPosition(game::designPoint(visible, kDrawerX, drawer.ys[i - first]));
    }
}

void slideTo(eng::Node* node, eng::Vec2 to, float seconds) {
    node->runAction(eng::MoveTo::create(seconds, to));
}

}  // namespace

void MakeUpScene::desk_in() {
    slideTo(drawerPanel, at(50, 530), kDrawerSlide);
    slideTo(scrollDownButton, at(40, 235), kDrawerSlide);
    slideTo(scrollUpButton, at(40, 825), kDrawerSlide);
}

void MakeUpScene::desk_out() {
    slideTo(drawerPanel, at(-60, 530), kDrawerSlide);
    slideTo(scrollDownButton, at(-40, 235), kDrawerSlide);
    slideTo(scrollUpButton, at(-40, 825), kDrawerSlide);
}

void MakeUpScene::setScrollHints(int downOpacity, int upOpacity) {
    scrollDownButton->setOpacity(downOpacity);
    scrollUpButton->setOpacity(upOpacity);
}

// --- filling and emptying ----------------------------------------------------

void MakeUpScene::eyelance_in() {
    setScrollHints(kFullOpacity, kDimmed);
    showDrawerPage(visibleSize, lashesItems, kLashesDrawer, 0);
}

void MakeUpScene::eyeliner_in() {
    setScrollHints(kDimmed, kDimmed);
    showDrawerPage(visibleSize, eyelinerItems, kEyelinerDrawer, 0);
}

void MakeUpScene::eyebrow_in() {
    setScrollHints(kDimmed, kDimmed);
    showDrawerPage(visibleSize, eyebrowItems, kEyebrowDrawer, 0);
}

void MakeUpScene::blush_in() {
    setScrollHints(kFullOpacity, kDimmed);
    showDrawerPage(visibleSize, blushItems, kBlushDrawer, 0);
}

void MakeUpScene::lipstick_in() {
    setScrollHints(kFullOpacity, kDimmed);
    showDrawerPage(visibleSize, lipsItems, kLipsDrawer, 0);
}

void MakeUpScene::eyeshadow_in() {
    setScrollHints(kFullOpacity, kDimmed);
    showDrawerPage(visibleSize, shadowItems, kShadowDrawer, 0);
}

void MakeUpScene::hair_in() {
    setScrollHints(kFullOpacity, kDimmed);
    showDrawerPage(visibleSize, hairItems, kHairDrawer, 0);
}

void MakeUpScene::earing_in() {
    setScrollHints(kFullOpacity, kDimmed);
    showDrawerPage(visibleSize, earringsItems, kEarringsDrawer, 0);
}

void MakeUpScene::eyelance_out() { parkAll(lashesItems, kLashesCount); }
void MakeUpScene::eyeliner_out() { parkAll(eyelinerItems, kEyelinerCount); }
void MakeUpScene::eyebrow_out() { parkAll(eyebrowItems, kEyebrowCount); }
void MakeUpScene::blush_out() { parkAll(blushItems, kBlushCount); }
void MakeUpScene::lipstick_out() { parkAll(lipsItems, kLipsCount); }
void MakeUpScene::eyeshadow_out() { parkAll(shadowItems, kShadowCount); }
void MakeUpScene::hair_out() { parkAll(hairItems, kHairCount); }
void MakeUpScene::earing_out() { parkAll(earringsItems, kEarringsCount); }

// --- scrolling ---------------------------------------------------------------

void MakeUpScene::scrollDownStep() {
    auto showSecondPage = [this](eng::Sprite** items, const DrawerLayout& drawer) {
        makeup::playEffect("touch.mp3");
        showDrawerPage(visibleSize, items, drawer, 1);
        setScrollHints(kDimmed, kFullOpacity);
    };
    // Hair and earrings have three pages, counted by scrollPage.
    auto showNextOfThree = [this](eng::Sprite** items, const DrawerLayout& drawer) {
        ++scrollPage;
        if (scrollPage == 1) {
            makeup::playEffect("touch.mp3");
            showDrawerPage(visibleSize, items, drawer, 1);
            setScrollHints(kFullOpacity, kFullOpacity);
        } else if (scrollPage == 2) {
            makeup::playEffect("touch.mp3");
            showDrawerPage(visibleSize, items, drawer, 2);
            setScrollHints(kDimmed, kFullOpacity);
        } else {
            scrollPage = 2;
        }
    };

    if (lashesOpen == 1) {
        showSecondPage(lashesItems, kLashesDrawer);
    } else if (blushOpen == 1) {
        showSecondPage(blushItems, kBlushDrawer);
    } else if (lipsOpen == 1) {
        showSecondPage(lipsItems, kLipsDrawer);
    } else if (shadowOpen == 1) {
        showSecondPage(shadowItems, kShadowDrawer);
    } else if (hairOpen == 1) {
        showNextOfThree(hairItems, kHairDrawer);
    } else if (earringsOpen == 1) {
        showNextOfThree(earringsItems, kEarringsDrawer);
    }
}

void MakeUpScene::scrollUpStep() {
    auto showFirstPage = [this](void (MakeUpScene::*fill)()) {
        makeup::playEffect("touch.mp3");
        (this->*fill)();
    };
    auto showPreviousOfThree = [this](eng::Sprite** items, const DrawerLayout& drawer,
                                      void (MakeUpScene::*fill)()) {
        --scrollPage;
        if (scrollPage == 0) {
            makeup::playEffect("touch.mp3");
            (this->*fill)();
        } else if (scrollPage == 1) {
            makeup::playEffect("touch.mp3");
            showDrawerPage(visibleSize, items, drawer, 1);
            setScrollHints(kFullOpacity, kFullOpacity);
        } else {
            scrollPage = 0;
        }
    };

    if (lashesOpen == 1) {
        showFirstPage(&MakeUpScene::eyelance_in);
    } else if (blushOpen == 1) {
        showFirstPage(&MakeUpScene::blush_in);
    } else if (lipsOpen == 1) {
        showFirstPage(&MakeUpScene::lipstick_in);
    } else if (shadowOpen == 1) {
        showFirstPage(&MakeUpScene::eyeshadow_in);
    } else if (hairOpen == 1) {
        showPreviousOfThree(hairItems, kHairDrawer, &MakeUpScene::hair_in);
    } else if (earringsOpen == 1) {
        showPreviousOfThree(earringsItems, kEarringsDrawer, &MakeUpScene::earing_in);
    }
}

// --- tool pages --------------------------------------------------------------

bool MakeUpScene::toolPagesSliding() const {
    for (const eng::Layer* layer : {toolLayer1, toolLayer2, toolLayer3, toolLayer4}) {
        if (layer->getNumberOfRunningActions() > 0) return true;
    }
    return false;
}

// direction -1 slides one page to the left, +1 to the right.
void MakeUpScene::slidePage(eng::Layer* layer, float direction) {
    const eng::Vec2 from = layer->getPosition();
    const eng::Vec2 to{from.x + direction * makeup::kPageWidth * visibleSize.width / 768.0f, from.y};
    layer->runAction(eng::EaseBackOut::create(eng::MoveTo::create(kPageSlide, to)));
}

void MakeUpScene::pageForwardStep() {
    if (toolPagesSliding()) return;
    ++toolPageIndex;
    switch (toolPageIndex) {
        case 1:
            makeup::playEffect("Hair clip.mp3");
            desk_out();
            eyelance_out();
            eyeliner_out();
            toolsPrevButton->setOpacity(kFullOpacity);
            eyelinerOpen = 0;
            lashesOpen = 0;
            toolPage = 2;
            slidePage(toolLayer1, -1);
            slidePage(toolLayer2, -1);
            break;
        case 2:
            makeup::playEffect("Hair clip.mp3");
            desk_out();
            eyebrow_out();
            blush_out();
            toolsPrevButton->setOpacity(kFullOpacity);
            eyebrowOpen = 0;
            blushOpen = 0;
            toolPage = 3;
            slidePage(toolLayer2, -1);
            slidePage(toolLayer3, -1);
            break;
        case 3:
            makeup::playEffect("Hair clip.mp3");
            desk_out();
            lipstick_out();
            eyeshadow_out();
            toolsNextButton->setOpacity(kDimmed);
            lipsOpen = 0;
            shadowOpen = 0;
            toolPage = 4;
            slidePage(toolLayer3, -1);
            slidePage(toolLayer4, -1);
            break;
        default:
            toolPageIndex = 3;
            break;
    }
}

void MakeUpScene::pageBackStep() {
    if (toolPagesSliding()) return;
    --toolPageIndex;
    switch (toolPageIndex) {
        case 0:
            makeup::playEffect("Hair clip.mp3");
            desk_out();
            eyebrow_out();
            blush_out();
            eyebrowOpen = 0;
            blushOpen = 0;
            toolsPrevButton->setOpacity(kDimmed);
            toolPage = 1;
            slidePage(toolLayer1, 1);
            slidePage(toolLayer2, 1);
            break;
        case 1:
            makeup::playEffect("Hair clip.mp3");
            desk_out();
            lipstick_out();
            eyeshadow_out();
            lipsOpen = 0;
            shadowOpen = 0;
            toolPage = 2;
            slidePage(toolLayer2, 1);
            slidePage(toolLayer3, 1);
            break;
        case 2:
            makeup::playEffect("Hair clip.mp3");
            toolsNextButton->setOpacity(kFullOpacity);
            desk_out();
            hair_out();
            earing_out();
            hairOpen = 0;
            earringsOpen = 0;
            toolPage = 3;
            slidePage(toolLayer3, 1);
            slidePage(toolLayer4, 1);
            break;
        default:
            toolPageIndex = 0;
            break;
    }
}
