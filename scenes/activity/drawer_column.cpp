// The shared drawer (see drawer_column.h): its frame, its pages and its arrows.
#include "scenes/activity/drawer_column.h"

#include <algorithm>

#include "app/scene_scaffold.h"
#include "scenes/activity/activity_layer.h"

namespace activity {
namespace {

constexpr float kSlotX = 40;
constexpr int kOpaque = 255;
constexpr int kDimmed = 100;
constexpr float kSlide = 0.1f;

void slideTo(eng::Node* node, eng::Vec2 to) { node->runAction(eng::MoveTo::create(kSlide, to)); }

}  // namespace

void DrawerColumn::addThumbnails(eng::Node* layer, float scaleX, float scaleY) {
    for (size_t r = 0; r < rows_.size(); ++r) {
        for (int i = 0; i < rows_[r].count; ++i) {
            const std::string name = eng::format("%sItems[%d]", rows_[r].field, i);
            drawers_[r].items.push_back(addSprite(layer, name, eng::format(rows_[r].thumbnail, i + 1),
                                                  kParkedItems, 0, scaleX, scaleY));
        }
    }
}

void DrawerColumn::setFrame(eng::Size visibleSize, eng::Sprite* panel, eng::Sprite* downArrow,
                            eng::Sprite* upArrow) {
    visibleSize_ = visibleSize;
    panel_ = panel;
    down_ = downArrow;
    up_ = upArrow;
}

void DrawerColumn::describe(eng::FieldSink& sink) const {
    for (size_t r = 0; r < rows_.size(); ++r) {
        sink.field((std::string(rows_[r].field) + "Open").c_str(), drawers_[r].open);
    }
}

eng::Vec2 DrawerColumn::at(float x, float y) const { return game::designPoint(visibleSize_, x, y); }

void DrawerColumn::slideIn() {
    slideTo(panel_, at(50, 530));
    slideTo(down_, at(40, 235));
    slideTo(up_, at(40, 825));
}

void DrawerColumn::slideOut() {
    slideTo(panel_, at(-60, 530));
    slideTo(down_, at(-40, 235));
    slideTo(up_, at(-40, 825));
}

void DrawerColumn::setArrowOpacities(int down, int up) {
    down_->setOpacity(down);
    up_->setOpacity(up);
}

void DrawerColumn::openAlone(int row, const std::function<bool(int)>& inGroup) {
    for (size_t r = 0; r < rows_.size(); ++r) {
        const int other = static_cast<int>(r);
        if (other == row || (inGroup && !inGroup(other))) continue;
        drawers_[r].open = 0;
        empty(other);
    }
    drawers_[row].open = 1;
    fill(row);
}

void DrawerColumn::empty(int row) {
    for (eng::Sprite* item : drawers_[row].items) item->setPosition(kParkedItems);
}

// Each arrow is opaque while there is a page in its direction.
void DrawerColumn::turnTo(int row, int page) {
    setArrowOpacities(page < lastPage(row) ? kOpaque : kDimmed, page > 0 ? kOpaque : kDimmed);
    empty(row);
    const DrawerRow& r = rows_[row];
    const int slots = static_cast<int>(r.slots.size());
    const int first = page * slots;
    for (int i = first; i < std::min(r.count, first + slots); ++i) {
        drawers_[row].items[i]->setPosition(at(kSlotX, r.slots[i - first]));
    }
}

int DrawerColumn::lastPage(int row) const {
    const int slots = static_cast<int>(rows_[row].slots.size());
    return (rows_[row].count + slots - 1) / slots - 1;
}

void DrawerColumn::scroll(int& scrollPage, int step) {
    int row = 0;
    while (row < static_cast<int>(rows_.size()) &&
           (rows_[row].scroll.paging == Paging::Single || drawers_[row].open != 1)) {
        ++row;
    }
    if (row == static_cast<int>(rows_.size())) return;
    const ScrollRule& rule = rows_[row].scroll;
    const int last = lastPage(row);
    int sounds = 1;
    int page = step > 0 ? 1 : 0;
    if (rule.paging == Paging::Counted) {
        scrollPage += step;
        if (scrollPage < 0 || scrollPage > last) {
            scrollPage = std::clamp(scrollPage, 0, last);
            if (step > 0 && rule.soundPastLast) playEffect("touch.mp3");
            return;
        }
        page = scrollPage;
        if (step > 0 && page == last) sounds = rule.soundsOnLast;
    }
    for (int i = 0; i < sounds; ++i) playEffect("touch.mp3");
    turnTo(row, page);
}

void DrawerColumn::chooseAt(eng::Vec2 point, const std::function<void(int row, int number)>& choose) const {
    for (size_t r = 0; r < rows_.size(); ++r) {
        if (drawers_[r].open != 1) continue;
        const std::vector<eng::Sprite*>& items = drawers_[r].items;
        const auto found =
            std::find_if(items.begin(), items.end(), [&](eng::Sprite* s) { return hit(s, point); });
        if (found != items.end()) choose(static_cast<int>(r), static_cast<int>(found - items.begin()) + 1);
    }
}

}  // namespace activity
