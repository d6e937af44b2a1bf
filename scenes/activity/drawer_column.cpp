// The shared drawer (see drawer_column.h): its sprites, its frame, its pages,
// its arrows and the choice of an item.
#include "scenes/activity/drawer_column.h"

#include <algorithm>
#include <stdexcept>
#include <string>

#include "game/scene_scaffold.h"

namespace activity {
namespace {

constexpr float kSlotX = 40;
constexpr int kOpaque = 255;
constexpr int kDimmed = 100;
constexpr float kSlide = 0.1f;
constexpr int kEffectZ = 25;

void slideTo(eng::Node* node, eng::Vec2 to) { node->runAction(eng::MoveTo::create(kSlide, to)); }

}  // namespace

eng::Sprite* DrawerColumn::addPlaced(eng::Node* parent, const std::string& name, const Placement& place,
                                     int z) {
    return activity::addSprite(parent, name, place.file, at(place.x, place.y), z, scene_->scaleFactorX,
                               scene_->scaleFactorY);
}

// A sprite of the scene's own, or, for a row that has none, the row's own. A
// row that names a sprite the scene lacks and brings none is a fault of its
// table, reported by name at creation rather than left to the first hit test.
eng::Sprite* DrawerColumn::findOrAdd(eng::Node* parent, const std::string& name, const Placement& own,
                                     int z) {
    if (eng::Node* found = parent->getChildByName(name)) return static_cast<eng::Sprite*>(found);
    if (!own.file)
        throw std::logic_error("a drawer row names no sprite \"" + name + "\" and has none of its own");
    return addPlaced(parent, name, own, z);
}

// A picture of the row's own waits hidden until an item is chosen.
void DrawerColumn::addPictures() {
    for (size_t r = 0; r < rows_.size(); ++r) {
        const std::string name = std::string(rows_[r].field) + "Big";
        const bool own = scene_->getChildByName(name) == nullptr;
        drawers_[r].picture = findOrAdd(scene_, name, rows_[r].pictureAt, 0);
        if (own) drawers_[r].picture->setOpacity(0);
    }
}

void DrawerColumn::addFrame(const char* panelFile, eng::Sprite*& panel, eng::Sprite*& downArrow,
                            eng::Sprite*& upArrow) {
    down_ = downArrow = addPlaced(scene_, "scrollDownButton", {"down_btn.png", -40, 235}, 10);
    up_ = upArrow = addPlaced(scene_, "scrollUpButton", {"up_btn.png", -40, 825}, 10);
    up_->setOpacity(kDimmed);
    panel_ = panel = addPlaced(scene_, "drawerPanel", {panelFile, -60, 530}, 0);
}

void DrawerColumn::addThumbnails() {
    for (size_t r = 0; r < rows_.size(); ++r) {
        for (int i = 0; i < rows_[r].count; ++i) {
            const std::string name = eng::format("%sItems[%d]", rows_[r].field, i);
            drawers_[r].items.push_back(
                activity::addSprite(scene_, name, eng::format(rows_[r].thumbnail, i + 1), kParkedItems, 0,
                                    scene_->scaleFactorX, scene_->scaleFactorY));
        }
    }
}

void DrawerColumn::addOpeners(const std::function<eng::Node*(int page)>& layerOf, int z) {
    for (size_t r = 0; r < rows_.size(); ++r) {
        drawers_[r].opener = findOrAdd(layerOf(rows_[r].page), rows_[r].opener, rows_[r].openerAt, z);
    }
}

void DrawerColumn::describe(eng::FieldSink& sink) const {
    for (size_t r = 0; r < rows_.size(); ++r) {
        sink.field((std::string(rows_[r].field) + "Open").c_str(), drawers_[r].open);
    }
}

eng::Vec2 DrawerColumn::at(float x, float y) const { return game::designPoint(scene_->visibleSize, x, y); }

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

size_t DrawerColumn::positionOf(int id) const {
    const auto found =
        std::find_if(rows_.begin(), rows_.end(), [id](const DrawerRow& r) { return r.id == id; });
    if (found == rows_.end()) throw std::out_of_range(eng::format("no drawer row has the id %d", id));
    return static_cast<size_t>(found - rows_.begin());
}

void DrawerColumn::run(SceneStep step) const {
    if (step) step(*scene_);
}

int DrawerColumn::openerAt(eng::Vec2 point, int page) const {
    for (size_t r = 0; r < rows_.size(); ++r) {
        if (rows_[r].page == page && hit(drawers_[r].opener, point)) return rows_[r].id;
    }
    return -1;
}

void DrawerColumn::openAlone(int id) {
    const size_t opened = positionOf(id);
    for (size_t r = 0; r < rows_.size(); ++r) {
        if (r == opened || rows_[r].page != rows_[opened].page) continue;
        drawers_[r].open = 0;
        run(rows_[r].close);
    }
    drawers_[opened].open = 1;
    run(rows_[opened].open);
}

void DrawerColumn::closePage(int page) {
    for (size_t r = 0; r < rows_.size(); ++r) {
        if (rows_[r].page != page) continue;
        run(rows_[r].close);
        drawers_[r].open = 0;
    }
}

void DrawerColumn::fill(int id) { turnTo(positionOf(id), 0); }

void DrawerColumn::empty(int id) { park(positionOf(id)); }

void DrawerColumn::park(size_t r) {
    for (eng::Sprite* item : drawers_[r].items) item->setPosition(kParkedItems);
}

// Each arrow is opaque while there is a page in its direction.
void DrawerColumn::turnTo(size_t r, int page) {
    setArrowOpacities(page < lastPage(r) ? kOpaque : kDimmed, page > 0 ? kOpaque : kDimmed);
    park(r);
    const DrawerRow& row = rows_[r];
    const int slots = static_cast<int>(row.slots.size());
    const int first = page * slots;
    for (int i = first; i < std::min(row.count, first + slots); ++i) {
        drawers_[r].items[i]->setPosition(at(kSlotX, row.slots[i - first]));
    }
}

int DrawerColumn::lastPage(size_t r) const {
    const int slots = static_cast<int>(rows_[r].slots.size());
    return (rows_[r].count + slots - 1) / slots - 1;
}

void DrawerColumn::scroll(int& scrollPage, int step) {
    size_t r = 0;
    while (r < rows_.size() && (rows_[r].scroll.paging == Paging::Single || drawers_[r].open != 1)) ++r;
    if (r == rows_.size()) return;
    const ScrollRule& rule = rows_[r].scroll;
    const int last = lastPage(r);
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
    if (page == 0) {
        run(rows_[r].open);
    } else {
        turnTo(r, page);
    }
}

void DrawerColumn::chooseAt(eng::Vec2 point, const std::function<void(int id)>& chosen) {
    for (size_t r = 0; r < rows_.size(); ++r) {
        if (drawers_[r].open != 1) continue;
        const std::vector<eng::Sprite*>& items = drawers_[r].items;
        const auto found =
            std::find_if(items.begin(), items.end(), [&](eng::Sprite* s) { return hit(s, point); });
        if (found != items.end()) choose(r, static_cast<int>(found - items.begin()) + 1, chosen);
    }
}

void DrawerColumn::choose(size_t r, int number, const std::function<void(int id)>& chosen) {
    const DrawerRow& row = rows_[r];
    if (row.choice) *row.choice = number;
    eng::Sprite* picture = drawers_[r].picture;
    if (row.shownOpacity >= 0) picture->setOpacity(row.shownOpacity);
    if (chosen) chosen(row.id);
    if (row.sound) playEffect(row.sound);
    run(row.effect);
    picture->setTexture(eng::format(row.picture, number));
}

void DrawerColumn::startBursts(const Effect& effect) {
    const char* const names[] = {"effectEmitter", "effectEmitter2"};
    for (size_t slot = 0; slot < emitters_.size() && effect.bursts[slot].file; ++slot) {
        const Placement& burst = effect.bursts[slot];
        eng::ParticleSystem* emitter = scene_->addBurst(burst.file, at(burst.x, burst.y),
                                                        scene_->scaleFactorX, scene_->scaleFactorY, kEffectZ);
        if (eng::ParticleSystem* previous = emitters_[slot]->get()) previous->setName("");
        emitter->setName(names[slot]);
        *emitters_[slot] = emitter;
    }
}

void DrawerColumn::play(const Effect& effect) {
    if (effect.sound) playEffect(effect.sound);
    startBursts(effect);
}

}  // namespace activity
