#include "platform/engine/graph/node.h"

#include <algorithm>

#include "platform/engine/core/log.h"
#include "platform/engine/graph/touch_listener.h"
#include "platform/engine/graph/tree_state.h"

namespace eng {

Node::Node() = default;

Node* Node::create() {
    auto* n = new Node();
    n->autorelease();
    return n;
}

bool Node::inFrameList() const { return walk_ != 0 && walk_ == detail::framePass().walk; }

Node::~Node() {
    // The director's kept walk must not reach a freed node.
    if (inFrameList()) detail::framePass().workMoved = true;
    stopAllActions();
    unscheduleAll();
    removeListeners();
    std::vector<Node*> children;
    children.swap(children_);
    for (Node* child : children) {
        if (!child) continue;
        child->parent_ = nullptr;
        child->release();
    }
}

void Node::setUpdatesEachFrame(bool on) {
    if (on && !inFrameList()) detail::framePass().workMoved = true;
    updatesEachFrame_ = on;
}

void Node::setOpacity(int o) { opacity_ = std::clamp(o, 0, 255); }

// --- tree -----------------------------------------------------------------------

void Node::addChild(Node* child) {
    if (child) addChild(child, child->z_);
}

void Node::addChild(Node* child, int z) { addChild(child, z, std::string()); }

void Node::addChild(Node* child, int z, const std::string& name) {
    if (!child || child == this) return;
    if (child->parent_) {
        logError("addChild: the node already has a parent; ignored");
        return;
    }
    child->retain();
    child->parent_ = this;
    child->z_ = z;
    child->arrival_ = nextArrival_++;
    child->orderDirty_ = true;
    if (!name.empty()) child->name_ = name;
    child->indexInParent_ = children_.size();
    children_.push_back(child);
    childrenDirty_ = true;
    detail::framePass().workMoved = true;
    if (running_) child->onEnter();
}

void Node::removeFromParent() {
    if (parent_) parent_->removeChild(this);
}

void Node::removeChild(Node* child) {
    if (!child || child->parent_ != this) return;
    // The gap keeps the order of the others; the next tidy closes it.
    children_[child->indexInParent_] = nullptr;
    ++childGaps_;
    detail::framePass().workMoved = true;
    if (child->running_) child->onExit();
    child->cleanup();
    child->parent_ = nullptr;
    child->release();
}

void Node::reorderChild(Node* child, int z) {
    if (!child || child->parent_ != this) return;
    child->z_ = z;
    child->arrival_ = nextArrival_++;
    child->orderDirty_ = true;
    childrenDirty_ = true;
    detail::framePass().workMoved = true;
}

void Node::setLocalZOrder(int z) {
    if (parent_) {
        parent_->reorderChild(this, z);
    } else {
        z_ = z;
    }
}

void Node::tidyChildren() {
    if (childGaps_ == 0) return;
    std::erase(children_, nullptr);
    childGaps_ = 0;
    for (size_t i = 0; i < children_.size(); ++i) children_[i]->indexInParent_ = i;
}

// The children that were neither added nor reordered since the last sort are
// still in order: only the others are sorted, then merged in (linear in the
// children, plus the sort of those that moved).
void Node::sortChildren() {
    if (!childrenDirty_) {
        tidyChildren();
        return;
    }
    // The scratch list of the tree: a sort does not nest.
    std::vector<Node*>& moved = detail::treeState().reordered;
    moved.clear();
    size_t kept = 0;
    for (Node* child : children_) {
        if (!child) continue;
        if (child->orderDirty_) {
            moved.push_back(child);
        } else {
            children_[kept++] = child;
        }
    }
    const auto before = [](const Node* l, const Node* r) {
        return l->z_ != r->z_ ? l->z_ < r->z_ : l->arrival_ < r->arrival_;
    };
    std::sort(moved.begin(), moved.end(), before);
    children_.resize(kept + moved.size());
    // Merge from the back, where the kept ones have room to move into.
    size_t k = kept, m = moved.size(), out = children_.size();
    while (m > 0) {
        if (k > 0 && before(moved[m - 1], children_[k - 1])) {
            children_[--out] = children_[--k];
        } else {
            children_[--out] = moved[--m];
        }
    }
    for (size_t i = 0; i < children_.size(); ++i) {
        children_[i]->indexInParent_ = i;
        children_[i]->orderDirty_ = false;
    }
    childGaps_ = 0;
    childrenDirty_ = false;
}

const std::vector<Node*>& Node::getChildren() {
    sortChildren();
    return children_;
}

Node* Node::getChildByName(const std::string& name) const {
    for (Node* child : children_) {
        if (child && child->name_ == name) return child;
    }
    return nullptr;
}

// --- geometry -------------------------------------------------------------------

const Affine& Node::nodeToParentTransform() const {
    if (localDirty_) {
        localDirty_ = false;
        const Vec2 anchor{anchor_.x * contentSize_.width, anchor_.y * contentSize_.height};
        localTransform_ = localTransform(position_, scaleX_, scaleY_, rotation_, anchor);
    }
    return localTransform_;
}

Affine Node::nodeToWorldTransform() const {
    Affine m = nodeToParentTransform();
    for (const Node* p = parent_; p; p = p->parent_) m = p->nodeToParentTransform() * m;
    return m;
}

Rect Node::getBoundingBox() const {
    const Affine& m = nodeToParentTransform();
    const float w = contentSize_.width, h = contentSize_.height;
    const Vec2 corners[4] = {m.apply({0, 0}), m.apply({w, 0}), m.apply({0, h}), m.apply({w, h})};
    float minX = corners[0].x, maxX = corners[0].x, minY = corners[0].y, maxY = corners[0].y;
    for (const Vec2& c : corners) {
        minX = std::min(minX, c.x);
        maxX = std::max(maxX, c.x);
        minY = std::min(minY, c.y);
        maxY = std::max(maxY, c.y);
    }
    return Rect(minX, minY, maxX - minX, maxY - minY);
}

Vec2 Node::convertToNodeSpace(Vec2 worldPoint) const {
    return nodeToWorldTransform().inverse().apply(worldPoint);
}

Vec2 Node::convertToWorldSpace(Vec2 nodePoint) const { return nodeToWorldTransform().apply(nodePoint); }

// --- touch ------------------------------------------------------------------------

void Node::addTouchListener(TouchListener* listener) {
    if (!listener || listener->node_) return;
    listener->retain();
    listener->node_ = this;
    listeners_.push_back(listener);
}

void Node::removeListeners() {
    if (listeners_.empty()) return;
    detail::treeServices().watcher.forgetNode(this);
    std::vector<TouchListener*> listeners;
    listeners.swap(listeners_);
    for (TouchListener* l : listeners) {
        l->node_ = nullptr;
        l->release();
    }
}

// --- lifecycle --------------------------------------------------------------------

void Node::onEnter() {
    running_ = true;
    const std::vector<Node*> children = children_;
    for (Node* child : children) {
        if (child && child->parent_ == this && !child->running_) child->onEnter();
    }
}

void Node::onExit() {
    running_ = false;
    const std::vector<Node*> children = children_;
    for (Node* child : children) {
        if (child && child->parent_ == this && child->running_) child->onExit();
    }
}

void Node::cleanup() {
    stopAllActions();
    unscheduleAll();
    removeListeners();
    for (Node* child : children_) {
        if (child) child->cleanup();
    }
}

void Node::update(float) {}

void Node::draw(DrawContext&) {}

void Node::drawTurned(DrawContext& ctx, const Affine&) { draw(ctx); }

// The root of a visit: its parent transform is given, so it is compared
// with the last result rather than tracked by version.
void Node::visit(DrawContext& ctx, const Affine& parentTransform, float parentOpacity) {
    if (!visible_) return;
    detail::TreeState& tree = detail::treeState();
    ctx.screenVersion = tree.versionOfScreen(ctx.designToScreen);
    const Affine world = parentTransform * nodeToParentTransform();
    if (worldVersion_ == 0 || !world.sameAs(drawTransform_)) {
        drawTransform_ = world;
        worldVersion_ = tree.nextWorldVersion();
    }
    worldDirty_ = false;
    parentWorldSeen_ = ~0ull;
    visitSelfAndChildren(ctx, tree, parentOpacity);
}

// Out of the walk's line, so that the walk by corners stays small enough to be
// inlined into the loop over the children.
void Node::visitTurned(DrawContext& ctx, Node& parent, float parentOpacity) {
    // The device turns it: its own transforms wait for a frame that needs them.
    worldDirty_ = true;
    displayedOpacity_ = parentOpacity * static_cast<float>(opacity_) / 255.0f;
    drawTurned(ctx, parent.screenTransform(ctx));
}

inline void Node::visitTree(DrawContext& ctx, detail::TreeState& tree, Node& parent, float parentOpacity) {
    if (!visible_) return;
    if (goesTurned(ctx)) return visitTurned(ctx, parent, parentOpacity);
    if (worldDirty_ || parentWorldSeen_ != parent.worldVersion_) {
        drawTransform_ = parent.drawTransform_ * nodeToParentTransform();
        worldVersion_ = tree.nextWorldVersion();
        parentWorldSeen_ = parent.worldVersion_;
        worldDirty_ = false;
    }
    visitSelfAndChildren(ctx, tree, parentOpacity);
}

void Node::visitSelfAndChildren(DrawContext& ctx, detail::TreeState& tree, float parentOpacity) {
    displayedOpacity_ = parentOpacity * static_cast<float>(opacity_) / 255.0f;
    // Most nodes that draw have no children: nothing to sort or walk.
    if (children_.empty()) {
        draw(ctx);
        return;
    }
    const float childOpacity = cascadeOpacity_ ? displayedOpacity_ : 1.0f;
    if (childrenDirty_ || childGaps_ != 0) sortChildren();
    size_t i = 0;
    // A draw that removes a child leaves a gap behind.
    for (; i < children_.size() && (!children_[i] || children_[i]->z_ < 0); ++i) {
        if (children_[i]) children_[i]->visitTree(ctx, tree, *this, childOpacity);
    }
    draw(ctx);
    for (; i < children_.size(); ++i) {
        if (children_[i]) children_[i]->visitTree(ctx, tree, *this, childOpacity);
    }
}

}  // namespace eng
