// The drawer on the left edge that the makeup table and the dress-up room
// share: a panel with a down and an up arrow, and one category of item
// thumbnails at a time in a column of slots. Each category is a row of data
// (pictures, count, slots, how its arrows page it); the column keeps each
// category's open flag and thumbnails.
#pragma once

#include <functional>
#include <span>
#include <utility>
#include <vector>

#include "platform/engine/engine.h"

namespace activity {

// How the arrows page a category.
enum class Paging {
    Single,    // one page: both arrows dimmed, and tapping them does nothing
    TwoPages,  // no page count: down shows page 2 (again), up shows page 1 (again), each with the sound
    Counted,   // pages counted by scrollPage, which stops at the first and the last page
};

struct ScrollRule {
    Paging paging = Paging::Single;
    bool soundPastLast = false;  // a down tap on the last page still sounds
    int soundsOnLast = 1;        // how often the sound plays on reaching the last page
};

inline constexpr ScrollRule kSinglePage{};
inline constexpr ScrollRule kTwoPages{Paging::TwoPages};
inline constexpr ScrollRule kCountedPages{Paging::Counted};

// One category of the drawer.
struct DrawerRow {
    const char* field;      // dump names "<field>Open" and nodes "<field>Items[i]"
    const char* thumbnail;  // file of item N, with %d for N
    int count;
    std::span<const float> slots;  // design y of each slot of a page, at x 40
    ScrollRule scroll;
};

// A picture a table row adds itself, in design coordinates.
struct Placement {
    const char* file = nullptr;
    float x = 0, y = 0;
};

// The slot columns both rooms use.
inline constexpr float kFourSlots[] = {735, 600, 465, 330};
inline constexpr float kFiveSlots[] = {730, 630, 530, 430, 330};

class DrawerColumn {
public:
    struct Drawer {
        int open = 0;                     // 1 while its thumbnails fill the column
        std::vector<eng::Sprite*> items;  // element i shows item i + 1
    };

    explicit DrawerColumn(std::vector<DrawerRow> rows) : rows_(std::move(rows)), drawers_(rows_.size()) {}

    // Adds every row's thumbnails to `layer`, parked, at z 0.
    void addThumbnails(eng::Node* layer, float scaleX, float scaleY);
    // The panel and arrows it moves, and the screen their design points map to.
    void setFrame(eng::Size visibleSize, eng::Sprite* panel, eng::Sprite* downArrow, eng::Sprite* upArrow);
    // Emits "<field>Open" for every row.
    void describe(eng::FieldSink& sink) const;

    // The panel and both arrows slide in from the left edge, or back out.
    void slideIn();
    void slideOut();
    void setArrowOpacities(int down, int up);

    // Opens the row and closes the other rows of its group (every row when
    // inGroup is empty).
    void openAlone(int row, const std::function<bool(int)>& inGroup = {});
    // Page 1 of the row, the arrows set for it; its other items parked.
    void fill(int row) { turnTo(row, 0); }
    void empty(int row);
    // The arrow step of the first open row that pages, in row order: step +1
    // for the down arrow, -1 for the up arrow.
    void scroll(int& scrollPage, int step);
    // choose(row, N) for the first item N hit in every open row.
    void chooseAt(eng::Vec2 point, const std::function<void(int row, int number)>& choose) const;

    const DrawerRow& row(int r) const { return rows_[r]; }
    size_t size() const { return rows_.size(); }
    Drawer& operator[](size_t r) { return drawers_[r]; }
    const Drawer& operator[](size_t r) const { return drawers_[r]; }

private:
    eng::Vec2 at(float x, float y) const;
    void turnTo(int row, int page);
    int lastPage(int row) const;

    std::vector<DrawerRow> rows_;
    std::vector<Drawer> drawers_;
    eng::Size visibleSize_{};
    eng::Sprite* panel_ = nullptr;
    eng::Sprite* down_ = nullptr;
    eng::Sprite* up_ = nullptr;
};

}  // namespace activity
