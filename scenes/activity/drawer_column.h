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

// One of the scene's own operations, named after what it does to a row; the
// column runs it where the row's steps call for it, on the scene that owns the
// rows.
using SceneStep = void (*)(ActivityLayer& scene);

template <class Method>
struct StepOf;
template <ActivityScene Scene>
struct StepOf<void (Scene::*)()> {
    template <void (Scene::*method)()>
    static void run(ActivityLayer& scene) {
        (static_cast<Scene&>(scene).*method)();
    }
};

// The scene's method as a step: step<&Scene::method>.
template <auto method>
inline constexpr SceneStep step = &StepOf<decltype(method)>::template run<method>;

// One category of items.
struct DrawerRow {
    int id;                 // the scene's name for the row: rows stand in the order of their ids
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
    SceneStep open;       // page 1 into the column (fill), arrows set for it
    SceneStep close;      // every item parked (empty)
    const char* sound;    // played on choosing, or null
    SceneStep effect;     // run on choosing after the sound, or null
    // For a category the scene has no sprites of its own for: its opener, and
    // its picture, added at opacity 0.
    Placement openerAt{};
    Placement pictureAt{};
};

// Whether every row stands at the position its id names, so that a scene's
// enum of rows and its table cannot drift apart.
constexpr bool inIdOrder(std::span<const DrawerRow> rows) {
    for (size_t r = 0; r < rows.size(); ++r) {
        if (rows[r].id != static_cast<int>(r)) return false;
    }
    return true;
}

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

    // Rows are named by their ids below. The id of the first row of the page
    // whose opener is hit, or -1.
    int openerAt(eng::Vec2 point, int page) const;
    // Opens the row and closes the other rows of its page, through their
    // open and close steps.
    void openAlone(int id);
    // Closes every row of the page through its close step.
    void closePage(int page);
    // What the rows' open and close steps do: page 1 of the row, the arrows
    // set for it and its other items parked; every item of the row parked.
    void fill(int id);
    void empty(int id);
    // The arrow step of the first open row that pages, in row order: step +1
    // for the down arrow, -1 for the up arrow. Back on page 1 it runs the
    // row's open step.
    void scroll(int& scrollPage, int step);
    // In every open row, the first item N hit is chosen: recorded, its
    // picture shown, the row's sound and effect played; `chosen` runs first.
    void chooseAt(eng::Vec2 point, const std::function<void(int id)>& chosen = {});

    // The sound first, then the bursts, each kept in its emitter field, named
    // "effectEmitter", "effectEmitter2"; the one a field held plays on unnamed.
    void play(const Effect& effect);

    // Checked by id: an id no row has throws std::out_of_range rather than
    // reading another row.
    const DrawerRow& row(int id) const { return rows_[positionOf(id)]; }
    Drawer& operator[](int id) { return drawers_[positionOf(id)]; }

private:
    // The position of the row with the id; throws when none has it.
    size_t positionOf(int id) const;
    void run(SceneStep step) const;
    void startBursts(const Effect& effect);
    eng::Vec2 at(float x, float y) const;
    eng::Sprite* addPlaced(eng::Node* parent, const std::string& name, const Placement& place, int z);
    eng::Sprite* findOrAdd(eng::Node* parent, const std::string& name, const Placement& own, int z);
    void turnTo(size_t r, int page);
    void park(size_t r);
    int lastPage(size_t r) const;
    void choose(size_t r, int number, const std::function<void(int id)>& chosen);

    ActivityLayer* scene_;
    std::span<const DrawerRow> rows_;
    std::vector<Drawer> drawers_;
    std::vector<eng::Weak<eng::ParticleSystem>*> emitters_;
    eng::Sprite* panel_ = nullptr;
    eng::Sprite* down_ = nullptr;
    eng::Sprite* up_ = nullptr;
};

}  // namespace activity
