// The retained scene graph's node: its transform, tree, actions, schedules
// and touch listeners.
//
// A node keeps its local transform until one of its fields changes, and the
// transform to the design area (and to the screen) until it or an ancestor
// moves: a still node costs no trigonometry and no matrix products a frame.
#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/core/base.h"
#include "platform/engine/devices/media.h"
#include "platform/engine/graph/draw_list.h"

namespace eng {

class Action;
class TouchListener;

namespace detail {
struct ScheduleEntry;
struct ScheduleTable;
struct TreeState;
}  // namespace detail

class Node : public Ref {
public:
    static Node* create();
    ~Node() override;

    // "scene", "layer", "sprite", "menu", "menuItem", "label", "progressBar",
    // "emitter" or "node", as the state dump names them.
    virtual const char* typeName() const { return "node"; }

    void setName(const std::string& name) { name_ = name; }
    const std::string& getName() const { return name_; }

    // --- transform ---------------------------------------------------------
    void setPosition(Vec2 p) {
        position_ = p;
        moved();
    }
    void setPosition(float x, float y) {
        position_ = {x, y};
        moved();
    }
    Vec2 getPosition() const { return position_; }
    float getPositionX() const { return position_.x; }
    float getPositionY() const { return position_.y; }
    void setPositionX(float x) {
        position_.x = x;
        moved();
    }

    void setScale(float s) {
        scaleX_ = scaleY_ = s;
        moved();
    }
    void setScale(float sx, float sy) {
        scaleX_ = sx;
        scaleY_ = sy;
        moved();
    }
    float getScaleX() const { return scaleX_; }
    float getScaleY() const { return scaleY_; }
    // Uniform scale; the horizontal one when the axes differ.

    // Degrees, clockwise positive.
    void setRotation(float degrees) {
        rotation_ = degrees;
        moved();
    }
    float getRotation() const { return rotation_; }

    // Anchor in content-size fractions; sprites and labels use (0.5, 0.5).
    void setAnchorPoint(Vec2 a) {
        anchor_ = a;
        moved();
    }
    Vec2 getAnchorPoint() const { return anchor_; }
    void setContentSize(Size s) {
        contentSize_ = s;
        moved();
    }
    Size getContentSize() const { return contentSize_; }
    // False for nodes that have no size of their own (the dump writes box null).
    virtual bool hasSize() const { return false; }

    // --- appearance ----------------------------------------------------------
    void setVisible(bool v) { visible_ = v; }
    bool isVisible() const { return visible_; }
    void setOpacity(int o);  // clamped to 0..255
    int getOpacity() const { return opacity_; }
    // Opacity multiplied down the tree (children fade with their parent).
    void setCascadeOpacity(bool on) { cascadeOpacity_ = on; }
    void setColor(Color4B c) { color_ = c; }
    Color4B getColor() const { return color_; }

    // --- tree ----------------------------------------------------------------
    // Retains the child. Equal z draws in the order of adding.
    void addChild(Node* child);
    void addChild(Node* child, int z);
    void addChild(Node* child, int z, const std::string& name);
    void removeFromParent();
    void removeChild(Node* child);
    void reorderChild(Node* child, int z);
    void setLocalZOrder(int z);
    int getLocalZOrder() const { return z_; }
    // Arrival order among siblings (grows with every add or reorder).
    unsigned getOrderOfArrival() const { return arrival_; }
    Node* getParent() const { return parent_; }
    // Children sorted in drawing order (z, then arrival).
    const std::vector<Node*>& getChildren();
    Node* getChildByName(const std::string& name) const;

    // --- geometry ------------------------------------------------------------
    // The content rectangle through this node's transform, as an axis-aligned
    // box in the parent's coordinates (scale and rotation included).
    Rect getBoundingBox() const;
    // Scene (design) space <-> node space, through every ancestor. Under
    // full-screen layers at the origin this is the same as the parent's space.
    Vec2 convertToNodeSpace(Vec2 worldPoint) const;
    Vec2 convertToWorldSpace(Vec2 nodePoint) const;
    // Node space to scene (design) space, through every ancestor.
    Affine nodeToWorldTransform() const;

    // --- actions -------------------------------------------------------------
    // Retains the action and starts it (it runs while the node is running).
    Action* runAction(Action* action);
    void stopAction(Action* action);
    void stopAllActions();
    int getNumberOfRunningActions() const;

    // --- scheduler -----------------------------------------------------------
    // Calls fn every `interval` seconds (0 = every frame) under `key`; scheduling
    // an existing key replaces its interval.
    void schedule(std::function<void(float)> fn, float interval, const std::string& key);
    // Calls fn once after `delay` seconds; 0 runs it at the next frame.
    void scheduleOnce(std::function<void(float)> fn, float delay, const std::string& key);
    void unschedule(const std::string& key);
    void unscheduleAll();
    bool isScheduled(const std::string& key) const;

    // --- touch ---------------------------------------------------------------
    // Registers a listener with this node's scene-graph priority: the node drawn
    // on top gets a touch first. The listener lives while the node lives.
    void addTouchListener(TouchListener* listener);

    // --- lifecycle -----------------------------------------------------------
    // Called when the node's scene starts running / stops. Subclasses that
    // override must call the base.
    virtual void onEnter();
    virtual void onExit();
    bool isRunning() const { return running_; }

    // Advanced by the director once per frame for running nodes that need it
    // (emitters: they call setUpdatesEachFrame(true)). dt in seconds.
    virtual void update(float dt);

    // Appends this node's quads; children are visited by the base.
    virtual void draw(DrawContext& ctx);
    // The same for a turned node without children, when the device turns
    // quads itself: the node's drawTransform() is not worked out for it (see
    // setDrawsTurned).
    virtual void drawTurned(DrawContext& ctx, const Affine& parentToScreen);
    void visit(DrawContext& ctx, const Affine& parentTransform, float parentOpacity);

    // Local transform to parent space.
    const Affine& nodeToParentTransform() const;
    // Set by visit() for the current frame: node space to design space, and
    // the opacity (0..1) after cascading from the parents.
    const Affine& drawTransform() const { return drawTransform_; }
    // drawTransform() followed by the context's designToScreen, computed again
    // only when either changes.
    const Affine& screenTransform(const DrawContext& ctx) {
        if (screenWorldSeen_ != worldVersion_ || screenSeen_ != ctx.screenVersion) {
            screenTransform_ = ctx.designToScreen * drawTransform_;
            screenWorldSeen_ = worldVersion_;
            screenSeen_ = ctx.screenVersion;
        }
        return screenTransform_;
    }

protected:
    Node();
    // Puts the children in drawing order (z, then arrival) and closes the
    // gaps removals leave.
    void sortChildren();
    // Makes the director call update() every frame while the node runs.
    void setUpdatesEachFrame(bool on);
    // The node draws through drawTurned() when it is turned, has no children
    // and the device turns quads.
    void setDrawsTurned(bool on) { drawsTurned_ = on; }
    // Appends `rect` (node units) as a turned quad of this node's position,
    // turn, scale and anchor.
    void appendTurned(DrawContext& ctx, const Affine& parentToScreen, const Rect& rect, TextureHandle texture,
                      const UvRect& uv, Color4B color, BlendMode blend) const {
        const Vec2 anchor{anchor_.x * contentSize_.width, anchor_.y * contentSize_.height};
        appendTurnedQuad(ctx, parentToScreen, position_, rotation_, scaleX_, scaleY_, anchor, rect, texture,
                         uv, color, blend);
    }
    // The node's colour with the displayed opacity as alpha.
    Color4B displayedColor() const {
        Color4B c = color_;
        c.a = roundedByte(std::clamp(displayedOpacity_, 0.0f, 1.0f) * color_.a);
        return c;
    }

private:
    struct RunningAction {
        Action* action;     // null once stopped while the node steps its actions
        uint64_t bornPass;  // the action pass it was started in (0 = outside any)
    };
    using ScheduleEntry = detail::ScheduleEntry;
    // A transform field changed: the cached transforms are stale.
    void moved() { localDirty_ = worldDirty_ = true; }
    // Stops actions, schedules and touch listeners of this node and its subtree.
    void cleanup();
    void stepActions(float dt);
    void runSchedules(double dt);
    void removeListeners();
    ScheduleEntry* findSchedule(const std::string& key) const;
    void forgetSchedule(ScheduleEntry* entry);
    void addSchedule(std::shared_ptr<ScheduleEntry> entry);
    void stopActionAt(size_t index);
    // Drops the entries of stopped actions (left as gaps while stepping).
    void closeActionGaps();
    bool hasActions() const { return liveActions_ != 0; }
    // The director's last walk holds this node (it is kept across frames until
    // something moves work).
    bool inFrameList() const;
    bool hasSchedules() const;
    bool hasFrameWork() const {
        return liveActions_ != 0 || updatesEachFrame_ || (schedules_ && hasSchedules());
    }
    // Children first need a tidy vector (no gaps, drawing order).
    void tidyChildren();
    void visitTree(DrawContext& ctx, detail::TreeState& tree, Node& parent, float parentOpacity);
    void visitTurned(DrawContext& ctx, Node& parent, float parentOpacity);
    bool goesTurned(const DrawContext& ctx) const {
        return drawsTurned_ && ctx.deviceTurns && rotation_ != 0 && children_.empty() &&
               !mayBeWholeQuarters(rotation_);
    }
    void visitSelfAndChildren(DrawContext& ctx, detail::TreeState& tree, float opacity);

    // Rarely read in a frame.
    std::string name_;
    int z_ = 0;
    unsigned arrival_ = 0;
    Node* parent_ = nullptr;
    size_t indexInParent_ = 0;  // where the parent's children_ holds this node
    unsigned nextArrival_ = 0;
    bool orderDirty_ = false;  // this node was added or reordered since the parent's last sort
    bool running_ = false;
    uint64_t walk_ = 0;  // the number of the director's walk that found it
    bool steppingActions_ = false;
    std::vector<TouchListener*> listeners_;
    std::vector<RunningAction> actions_;

    // What every frame reads, kept together at the end, next to the fields of
    // the node kinds that draw.
    Vec2 position_;
    float scaleX_ = 1, scaleY_ = 1, rotation_ = 0;
    Vec2 anchor_{0, 0};
    Size contentSize_;
    mutable Affine localTransform_;
    mutable bool localDirty_ = true;
    bool worldDirty_ = true;
    bool visible_ = true;
    bool cascadeOpacity_ = true;
    bool childrenDirty_ = false;  // some children were added or reordered
    bool updatesEachFrame_ = false;
    bool drawsTurned_ = false;
    int opacity_ = 255;
    Color4B color_;
    float displayedOpacity_ = 1;
    uint64_t worldVersion_ = 0;         // changes whenever drawTransform_ does
    uint64_t parentWorldSeen_ = ~0ull;  // the parent's worldVersion_ drawTransform_ was made from
    Affine drawTransform_;
    Affine screenTransform_;
    uint64_t screenWorldSeen_ = 0, screenSeen_ = 0;
    // Removed children leave null gaps until the next tidy, so removing many
    // children one by one costs each of them no search and no shift.
    std::vector<Node*> children_;
    size_t childGaps_ = 0;
    size_t liveActions_ = 0;  // entries of actions_ that are not gaps
    std::unique_ptr<detail::ScheduleTable> schedules_;
    friend class Director;
    friend class TouchDispatcher;
};

}  // namespace eng
