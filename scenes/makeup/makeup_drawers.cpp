// The drawer on the left edge (filling, emptying, scrolling) and the tool
// pages of the desk tray, for every row of the category table alike.
#include <algorithm>

#include "scenes/makeup/makeup_internal.h"
#include "scenes/makeup/makeup_scene.h"

namespace {

using makeup::Scroll;

constexpr float kDrawerX = 40;
constexpr int kFullOpacity = 255;
constexpr int kDimmed = 100;
constexpr float kDrawerSlide = 0.1f;
constexpr float kPageSlide = 0.5f;

const makeup::CategoryRow& row(int category) { return makeup::categories()[category]; }

int pageCount(const makeup::CategoryRow& c) {
    const int rows = static_cast<int>(c.rows.size());
    return (c.count + rows - 1) / rows;
}

void slideTo(eng::Node* node, eng::Vec2 to, float seconds) {
    node->runAction(eng::MoveTo::create(seconds, to));
}

void playPageSound() { activity::playEffect("Hair clip.mp3"); }
void playScrollSound() { activity::playEffect("touch.mp3"); }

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

// Parks the category's thumbnails and lays out those of drawer page `page`
// (from 0), one per slot.
void MakeUpScene::showDrawerPage(int category, int page) {
    const makeup::CategoryRow& c = row(category);
    emptyDrawer(category);
    const int slots = static_cast<int>(c.rows.size());
    const int first = page * slots;
    const int last = std::min(c.count, first + slots);
    for (int i = first; i < last; ++i)
        drawers[category].items[i]->setPosition(at(kDrawerX, c.rows[i - first]));
}

void MakeUpScene::fillDrawer(int category) {
    if (row(category).scroll == Scroll::None) {
        setScrollHints(kDimmed, kDimmed);
    } else {
        setScrollHints(kFullOpacity, kDimmed);
    }
    showDrawerPage(category, 0);
}

void MakeUpScene::emptyDrawer(int category) {
    for (eng::Sprite* item : drawers[category].items) item->setPosition(makeup::kThumbnailParking);
}

void MakeUpScene::eyelance_in() { fillDrawer(Lashes); }
void MakeUpScene::eyeliner_in() { fillDrawer(Eyeliner); }
void MakeUpScene::eyebrow_in() { fillDrawer(Eyebrow); }
void MakeUpScene::blush_in() { fillDrawer(Blush); }
void MakeUpScene::lipstick_in() { fillDrawer(Lips); }
void MakeUpScene::eyeshadow_in() { fillDrawer(Shadow); }
void MakeUpScene::hair_in() { fillDrawer(Hair); }
void MakeUpScene::earing_in() { fillDrawer(Earrings); }
void MakeUpScene::eyelance_out() { emptyDrawer(Lashes); }
void MakeUpScene::eyeliner_out() { emptyDrawer(Eyeliner); }
void MakeUpScene::eyebrow_out() { emptyDrawer(Eyebrow); }
void MakeUpScene::blush_out() { emptyDrawer(Blush); }
void MakeUpScene::lipstick_out() { emptyDrawer(Lips); }
void MakeUpScene::eyeshadow_out() { emptyDrawer(Shadow); }
void MakeUpScene::hair_out() { emptyDrawer(Hair); }
void MakeUpScene::earing_out() { emptyDrawer(Earrings); }

// --- scrolling ---------------------------------------------------------------

// The first open category that scrolls, in table order; -1 if none is open.
int MakeUpScene::firstOpenScrolling() const {
    const auto rows = makeup::categories();
    for (size_t c = 0; c < rows.size(); ++c) {
        if (rows[c].scroll != Scroll::None && drawers[c].open == 1) return static_cast<int>(c);
    }
    return -1;
}

void MakeUpScene::scrollDownStep() {
    const int category = firstOpenScrolling();
    if (category < 0) return;
    if (row(category).scroll == Scroll::SecondPage) {
        playScrollSound();
        showDrawerPage(category, 1);
        setScrollHints(kDimmed, kFullOpacity);
        return;
    }
    const int lastPage = pageCount(row(category)) - 1;
    if (++scrollPage > lastPage) {
        scrollPage = lastPage;
        return;
    }
    playScrollSound();
    showDrawerPage(category, scrollPage);
    setScrollHints(scrollPage == lastPage ? kDimmed : kFullOpacity, kFullOpacity);
}

void MakeUpScene::scrollUpStep() {
    const int category = firstOpenScrolling();
    if (category < 0) return;
    if (row(category).scroll == Scroll::SecondPage) {
        playScrollSound();
        fillDrawer(category);
        return;
    }
    if (--scrollPage < 0) {
        scrollPage = 0;
        return;
    }
    playScrollSound();
    if (scrollPage == 0) {
        fillDrawer(category);
    } else {
        showDrawerPage(category, scrollPage);
        setScrollHints(kFullOpacity, kFullOpacity);
    }
}

// --- tool pages --------------------------------------------------------------

bool MakeUpScene::toolPagesSliding() const {
    for (int page = 1; page <= kPageCount; ++page) {
        if (toolLayer(page)->getNumberOfRunningActions() > 0) return true;
    }
    return false;
}

// direction -1 slides one page to the left, +1 to the right.
void MakeUpScene::slidePage(eng::Layer* layer, float direction) {
    const eng::Vec2 from = layer->getPosition();
    const eng::Vec2 to{from.x + direction * makeup::kPageWidth * visibleSize.width / 768.0f, from.y};
    layer->runAction(eng::EaseBackOut::create(eng::MoveTo::create(kPageSlide, to)));
}

// Leaving a page closes the drawer and empties the categories of that page.
void MakeUpScene::leavePage(int page) {
    desk_out();
    const auto rows = makeup::categories();
    for (size_t c = 0; c < rows.size(); ++c) {
        if (rows[c].page != page) continue;
        emptyDrawer(static_cast<int>(c));
        drawers[c].open = 0;
    }
}

void MakeUpScene::pageForwardStep() {
    if (toolPagesSliding()) return;
    const int from = toolPageIndex + 1;
    if (++toolPageIndex >= kPageCount) {
        toolPageIndex = kPageCount - 1;
        return;
    }
    playPageSound();
    leavePage(from);
    if (from + 1 == kPageCount) {
        toolsNextButton->setOpacity(kDimmed);
    } else {
        toolsPrevButton->setOpacity(kFullOpacity);
    }
    toolPage = from + 1;
    slidePage(toolLayer(from), -1);
    slidePage(toolLayer(from + 1), -1);
}

void MakeUpScene::pageBackStep() {
    if (toolPagesSliding()) return;
    const int from = toolPageIndex + 1;
    if (--toolPageIndex < 0) {
        toolPageIndex = 0;
        return;
    }
    playPageSound();
    if (from == kPageCount) toolsNextButton->setOpacity(kFullOpacity);
    leavePage(from);
    if (from - 1 == 1) toolsPrevButton->setOpacity(kDimmed);
    toolPage = from - 1;
    slidePage(toolLayer(from - 1), 1);
    slidePage(toolLayer(from), 1);
}
