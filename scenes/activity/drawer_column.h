// The drawer on the left edge that the makeup table and the dress-up room
// share: a panel with a down and an up arrow, and one category of item
// thumbnails at a time in a column of slots. A category is one row of data:
// its thumbnails and how its arrows page them, the sprite that opens it, the
// picture that shows the chosen item, the global that records it and the
// effect that plays. The column keeps each row's open flag and sprites.
#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <span>
#include <string>
#include <vector>

#include "platform/engine/engine.h"
#include "scenes/activity/activity_layer.h"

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

// A file at a design point: a sprite a row adds itself, or a burst.
struct Placement {
    const char* file = nullptr;
    float x = 0, y = 0;
};

// A sound, then up to two particle bursts at z 25.
struct Effect {
    const char* sound = nullptr;
    Placement bursts[2] = {};
};

// One category of items.
struct DrawerRow {
    const char* field;      // dump names "<field>Open", "<field>Items[i]" and its picture "<field>Big"
    const char* thumbnail;  // file of item N, with %d for N
    int count;
    std::span<const float> slots;  // design y of each slot of a page, at x 40
    ScrollRule scroll;
    int page;             // the tool page of its opener; the rows of one page close each other
    const char* opener;   // name of the sprite that opens it
    const char* picture;  // the picture of item N, with %d for N
    int32_t* choice;      // the global that records item N, or null
    int shownOpacity;     // the picture's opacity on choosing; -1 leaves it
    Effect effect;        // played on choosing
    // For a category the scene has no sprites of its own for: its opener, and
    // its picture, added at opacity 0.
    Placement openerAt{};
    Placement pictureAt{};
};

// The slot columns both rooms use.
inline constexpr float kFourSlots[] = {735, 600, 465, 330};
inline constexpr float kFiveSlots[] = {730, 630, 530, 430, 330};

class DrawerColumn {
public:
    struct Drawer {
        int open = 0;                     // 1 while its thumbnails fill the column
        std::vector<eng::Sprite*> items;  // element i shows item i + 1
        eng::Sprite* opener = nullptr;
        eng::Sprite* picture = nullptr;
    };

    // `emitters` are the scene's fields that keep the newest bursts.
    using Emitters = std::initializer_list<eng::Weak<eng::ParticleSystem>*>;
    DrawerColumn(ActivityLayer* scene, std::span<const DrawerRow> rows, Emitters emitters)
        : scene_(scene), rows_(rows), drawers_(rows.size()), emitters_(emitters) {}

    // Each row's picture: the scene's child "<field>Big", or the row's own.
    void addPictures();
    // The panel of `panelFile` and the two arrows, left of the screen.
    void addFrame(const char* panelFile, eng::Sprite*& panel, eng::Sprite*& downArrow, eng::Sprite*& upArrow);
    // Every row's thumbnails, parked, at z 0.
    void addThumbnails();
    // Each row's opener: the sprite of its name in the layer of its page, or
    // the row's own added there at z.
    void addOpeners(const std::function<eng::Node*(int page)>& layerOf, int z);
    // Emits "<field>Open" for every row.
    void describe(eng::FieldSink& sink) const;

    // The panel and both arrows slide in from the left edge, or back out.
    void slideIn();
    void slideOut();
    void setArrowOpacities(int down, int up);

    // The first row of the page whose opener is hit, or -1.
    int openerAt(eng::Vec2 point, int page) const;
    // Opens the row and closes the other rows of its page.
    void openAlone(int row);
    // Closes and empties every row of the page.
    void closePage(int page);
    // Page 1 of the row, the arrows set for it; its other items parked.
    void fill(int row) { turnTo(row, 0); }
    void empty(int row);
    // The arrow step of the first open row that pages, in row order: step +1
    // for the down arrow, -1 for the up arrow.
    void scroll(int& scrollPage, int step);
    // In every open row, the first item N hit is chosen: recorded, its
    // picture shown and the row's effect played; `chosen` runs before the effect.
    void chooseAt(eng::Vec2 point, const std::function<void(int row)>& chosen = {});

    // Starts the effect's bursts, each kept in its emitter field, named
    // "effectEmitter", "effectEmitter2"; the one a field held plays on unnamed.
    void startBursts(const Effect& effect);
    // The sound first, then the bursts.
    void play(const Effect& effect);

    const DrawerRow& row(int r) const { return rows_[r]; }
    size_t size() const { return rows_.size(); }
    Drawer& operator[](size_t r) { return drawers_[r]; }
    const Drawer& operator[](size_t r) const { return drawers_[r]; }

private:
    eng::Vec2 at(float x, float y) const;
    eng::Sprite* addPlaced(eng::Node* parent, const std::string& name, const Placement& place, int z);
    eng::Sprite* findOrAdd(eng::Node* parent, const std::string& name, const Placement& own, int z);
    void turnTo(int row, int page);
    int lastPage(int row) const;
    void choose(int row, int number, const std::function<void(int row)>& chosen);

    ActivityLayer* scene_;
    std::span<const DrawerRow> rows_;
    std::vector<Drawer> drawers_;
    std::vector<eng::Weak<eng::ParticleSystem>*> emitters_;
    eng::Sprite* panel_ = nullptr;
    eng::Sprite* down_ = nullptr;
    eng::Sprite* up_ = nullptr;
};

}  // namespace activity
