// The desk and its drawers: opening from an icon, pages of the item column and
// the two arrows.
#include <iterator>

#include "scenes/dressup/dressup_view.h"

namespace {

// Every slot stands at x 40. Four slots are 135 apart, five are 100 apart.
constexpr float kSlotX = 40;
constexpr float kFourSlotTop = 735, kFourSlotStep = 135;
constexpr float kFiveSlotTop = 730, kFiveSlotStep = 100;

constexpr int kOpaque = 255, kDimmed = 100;

constexpr float kDeskMove = 0.1f;

}  // namespace

dressup_view::Drawer dressup_view::drawer(DrawerId id) {
    switch (id) {
        case DrawerId::Dress:
            return {dressOpen, dressItems, 4, dressIcon};
        case DrawerId::Necklace:
            return {necklaceOpen, necklaceItems, 5, necklaceIcon};
        case DrawerId::Bracelet:
            return {braceletOpen, braceletItems, 5, braceletIcon};
        case DrawerId::Glasses:
            return {glassesOpen, glassesItems, 5, glassesIcon};
        case DrawerId::Bag:
            return {bagOpen, bagItems, 4, bagIcon};
        case DrawerId::Shoe:
            break;
    }
    return {shoeOpen, shoeItems, 4, shoeIcon};
}

bool dressup_view::findOpenDrawer(DrawerId* id) const {
    const int flags[] = {dressOpen, necklaceOpen, braceletOpen, glassesOpen, bagOpen, shoeOpen};
    for (size_t i = 0; i < std::size(flags); ++i) {
        if (flags[i] == 1) {
            *id = kDrawerOrder[i];
            return true;
        }
    }
    return false;
}

void dressup_view::setArrowOpacities(int down, int up) {
    scrollDownButton->setOpacity(down);
    scrollUpButton->setOpacity(up);
}

// Page p (0-based) fills the slots from slot 1 with its share of the items;
// every other item of the drawer is parked.
void dressup_view::showPage(DrawerId id, int page) {
    const Drawer d = drawer(id);
    const bool fourSlots = d.slotsPerPage == 4;
    const float top = fourSlots ? kFourSlotTop : kFiveSlotTop;
    const float step = fourSlots ? kFourSlotStep : kFiveSlotStep;
    for (size_t i = 0; i < d.items.size(); ++i) {
        const int slot = static_cast<int>(i) - page * d.slotsPerPage;
        if (slot >= 0 && slot < d.slotsPerPage) {
            d.items[i]->setPosition(at(kSlotX, top - step * static_cast<float>(slot)));
        } else {
            d.items[i]->setPosition(activity::kParkedItems);
        }
    }
}

void dressup_view::openDrawer(DrawerId id) {
    setArrowOpacities(kOpaque, kDimmed);
    showPage(id, 0);
}

void dressup_view::closeDrawer(DrawerId id) {
    for (eng::Sprite* item : drawer(id).items) item->setPosition(activity::kParkedItems);
}

void dressup_view::desk_in() {
    scrollPage = 0;
    setArrowOpacities(kOpaque, kDimmed);
    drawerPanel->runAction(eng::MoveTo::create(kDeskMove, at(50, 530)));
    scrollDownButton->runAction(eng::MoveTo::create(kDeskMove, at(40, 235)));
    scrollUpButton->runAction(eng::MoveTo::create(kDeskMove, at(40, 825)));
}

void dressup_view::desk_out() {
    drawerPanel->runAction(eng::MoveTo::create(kDeskMove, at(-60, 530)));
    scrollDownButton->runAction(eng::MoveTo::create(kDeskMove, at(-40, 235)));
    scrollUpButton->runAction(eng::MoveTo::create(kDeskMove, at(-40, 825)));
}

void dressup_view::dress_in() { openDrawer(DrawerId::Dress); }
void dressup_view::dress_out() { closeDrawer(DrawerId::Dress); }
void dressup_view::nackless_in() { openDrawer(DrawerId::Necklace); }
void dressup_view::nackless_out() { closeDrawer(DrawerId::Necklace); }
void dressup_view::bracelet_in() { openDrawer(DrawerId::Bracelet); }
void dressup_view::bracelet_out() { closeDrawer(DrawerId::Bracelet); }
void dressup_view::gogal_in() { openDrawer(DrawerId::Glasses); }
void dressup_view::gogal_out() { closeDrawer(DrawerId::Glasses); }
void dressup_view::bag_in() { openDrawer(DrawerId::Bag); }
void dressup_view::bag_out() { closeDrawer(DrawerId::Bag); }
void dressup_view::shoe_in() { openDrawer(DrawerId::Shoe); }
void dressup_view::shoe_out() { closeDrawer(DrawerId::Shoe); }

void dressup_view::openFromIcon(DrawerId id) {
    activity::playEffect("Bottoms.mp3");
    eng::Sprite* icon = drawer(id).icon;
    const float m = meanScale();
    icon->runAction(
        eng::Sequence::create({eng::ScaleTo::create(0.1f, m * 1.2f), eng::ScaleTo::create(0.1f, m)}));
    for (DrawerId other : kDrawerOrder) drawer(other).open = other == id ? 1 : 0;
    desk_in();
    openDrawer(id);
    for (DrawerId other : kDrawerOrder) {
        if (other != id) closeDrawer(other);
    }
}

// The dress drawer sounds on every tap, twice when it reaches its last page;
// the bag and shoe drawers stay silent past their last page. The necklace,
// bracelet and glasses drawers have two pages and keep no page count.
void dressup_view::scrollDown() {
    DrawerId id;
    if (!findOpenDrawer(&id)) return;
    switch (id) {
        case DrawerId::Dress:
            ++scrollPage;
            activity::playEffect("touch.mp3");
            if (scrollPage == 1) {
                setArrowOpacities(kOpaque, kOpaque);
                showPage(id, 1);
            } else if (scrollPage == 2) {
                activity::playEffect("touch.mp3");
                setArrowOpacities(kDimmed, kOpaque);
                showPage(id, 2);
            } else {
                scrollPage = 2;
            }
            break;
        case DrawerId::Necklace:
        case DrawerId::Bracelet:
        case DrawerId::Glasses:
            activity::playEffect("touch.mp3");
            setArrowOpacities(kDimmed, kOpaque);
            showPage(id, 1);
            break;
        case DrawerId::Bag:
        case DrawerId::Shoe:
            ++scrollPage;
            if (scrollPage == 1) {
                activity::playEffect("touch.mp3");
                setArrowOpacities(kOpaque, kOpaque);
                showPage(id, 1);
            } else if (scrollPage == 2) {
                activity::playEffect("touch.mp3");
                setArrowOpacities(kDimmed, kOpaque);
                showPage(id, 2);
            } else {
                scrollPage = 2;
            }
            break;
    }
}

void dressup_view::scrollUp() {
    DrawerId id;
    if (!findOpenDrawer(&id)) return;
    switch (id) {
        case DrawerId::Dress:
        case DrawerId::Bag:
        case DrawerId::Shoe:
            --scrollPage;
            if (scrollPage == 0) {
                activity::playEffect("touch.mp3");
                openDrawer(id);
            } else if (scrollPage == 1) {
                activity::playEffect("touch.mp3");
                setArrowOpacities(kOpaque, kOpaque);
                showPage(id, 1);
            } else {
                scrollPage = 0;
            }
            break;
        case DrawerId::Necklace:
        case DrawerId::Bracelet:
        case DrawerId::Glasses:
            activity::playEffect("touch.mp3");
            openDrawer(id);
            break;
    }
}
