// Engine-internal: what one engine's node tree shares across its frames, and
// the services its nodes use. The engine owns one and hands it those services,
// so two engines (a test's and a session's) never mix their passes, versions,
// scratch lists or pictures.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/engine/core/affine.h"
#include "platform/engine/media/assets.h"
#include "platform/engine/media/font_files.h"
#include "platform/engine/media/texture.h"

namespace eng {

class Action;
class Node;
class Scene;

namespace detail {

struct EmitterTextures;

// What a tree's nodes ask of the screen that shows them; the director answers.
class Stage {
public:
    virtual Size getDesignSize() const = 0;
    virtual Size getVisibleSize() const = 0;
    virtual Vec2 getVisibleOrigin() const = 0;
    virtual Scene* getRunningScene() const = 0;

protected:
    ~Stage() = default;
};

// Told when a node of the tree is destroyed, so that nothing keeps it.
class NodeWatcher {
public:
    virtual void forgetNode(Node* node) = 0;

protected:
    ~NodeWatcher() = default;
};

// The engine's services that nodes use; every one outlives the tree's nodes.
struct TreeServices {
    TextureCache& textures;
    Assets& assets;
    FontFiles& fonts;
    EmitterTextures& emitterTextures;
    // The randomness every emitter draws from; a session seeds it.
    std::mt19937& particleRandom;
    const Stage& stage;
    NodeWatcher& watcher;
};

// Which frame phase is running, so that work started during a phase (an
// action run from an action's callback, a schedule made inside a scheduled
// call) waits for the next frame instead of running out of order.
struct FramePass {
    uint64_t actions = 0;    // number of the current (or last) action pass
    uint64_t schedules = 0;  // number of the current (or last) schedule pass
    bool inActions = false;
    bool inSchedules = false;
    // Set when the tree changes shape or order, a scene starts, a node the
    // last walk left out gets work, or a node it holds is destroyed: the walk
    // must be made again.
    bool workMoved = false;
    // The number of the director's last walk (0 = none); a node that walk
    // found carries it.
    uint64_t walk = 0;
};

// One call made by a node's schedule.
struct ScheduleEntry {
    std::string key;
    std::function<void(float)> fn;
    double interval = 0;  // seconds between calls; 0 = every frame
    double accumulated = 0;
    bool once = false;
    bool cancelled = false;
    uint64_t bornPass = 0;  // schedule pass it was made in (0 = outside one)
};

// A node's schedules in the order they were made, with the live one of each
// key found by hashing. Unscheduled entries stay as gaps until enough pile up.
struct ScheduleTable {
    std::vector<std::shared_ptr<ScheduleEntry>> entries;
    std::unordered_map<std::string, ScheduleEntry*> byKey;
    size_t gaps = 0;
    void closeGaps() {
        if (gaps == 0) return;
        std::erase_if(entries, [](const std::shared_ptr<ScheduleEntry>& e) { return e->cancelled; });
        gaps = 0;
    }
};

struct DueAction {
    Action* action;
    size_t index;  // where the node's list held it when the step began
};

struct TreeState {
    explicit TreeState(const TreeServices& with) : services(with) {}
    TreeState(const TreeState&) = delete;
    TreeState& operator=(const TreeState&) = delete;

    const TreeServices services;
    FramePass pass;
    // Transforms carry a version that changes whenever they do; a child
    // compares its parent's with the one it was made from.
    uint64_t lastWorldVersion = 0;
    uint64_t nextWorldVersion() { return ++lastWorldVersion; }
    // The designToScreen of the last visit, and a version for it.
    Affine lastScreen;
    uint64_t screenVersion = 0;
    uint64_t versionOfScreen(const Affine& screen) {
        if (screenVersion == 0 || !screen.sameAs(lastScreen)) {
            lastScreen = screen;
            ++screenVersion;
        }
        return screenVersion;
    }
    // Scratch lists for the frame's walks, used as stacks so that a nested
    // use (a callback that steps another node) keeps its own part.
    std::vector<DueAction> dueActions;
    std::vector<std::shared_ptr<ScheduleEntry>> dueSchedules;
    std::vector<Node*> reordered;  // children being sorted in
};

// The current engine's: the tree every node made now belongs to.
TreeState& treeState();
inline FramePass& framePass() { return treeState().pass; }
inline const TreeServices& treeServices() { return treeState().services; }

}  // namespace detail
}  // namespace eng
