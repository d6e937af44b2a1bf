#include "platform/engine/node.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <unordered_map>

#include "platform/engine/actions.h"
#include "platform/engine/director.h"
#include "platform/engine/engine_context.h"
#include "platform/engine/frame_pass.h"
#include "platform/engine/log.h"
#include "platform/engine/touch.h"

namespace eng {

namespace detail {
FramePass& framePass() {
    static FramePass pass;
    return pass;
}
}  // namespace detail

namespace {

// Absorbs the rounding of summed frame times (six 1/60 s frames make 0.1 s).
constexpr double kScheduleEpsilon = 1e-6;
// Most calls of one interval schedule in a single long frame.
constexpr int kMaxCatchUpCalls = 100;

// Float intervals such as 0.1f are meant as the decimal value.
double decimalSeconds(float seconds) {
    if (!(seconds > 0)) return 0;
    return std::round(static_cast<double>(seconds) * 1e6) / 1e6;
}

uint64_t schedulePassNow() {
    const auto& pass = detail::framePass();
    return pass.inSchedules ? pass.schedules : 0;
}

uint64_t actionPassNow() {
    const auto& pass = detail::framePass();
    return pass.inActions ? pass.actions : 0;
}

// Transforms carry a version that changes whenever they do; a child compares
// its parent's with the one it was made from.
uint64_t g_lastWorldVersion = 0;
uint64_t nextWorldVersion() { return ++g_lastWorldVersion; }

// The designToScreen of the last visit, and a version for it.
Affine g_lastScreen;
void noteScreen(const Affine& screen) {
    uint64_t& version = detail::g_screenVersion;
    if (version == 0 || !screen.sameAs(g_lastScreen)) {
        g_lastScreen = screen;
        ++version;
    }
}

// Scratch lists for the frame's walks, used as stacks so that a nested use
// (a callback that steps another node) keeps its own part.
struct DueAction {
    Action* action;
    size_t index;  // where the node's list held it when the step began
};
std::vector<DueAction>& dueActions() {
    static std::vector<DueAction> due;
    return due;
}

// The quarter-turn test needs fmod only where the sine or cosine is near 0;
// far turns lose too much precision in radians for that shortcut.
bool mayBeQuarterTurn(float degrees, float cosR, float sinR) {
    return std::fabs(degrees) >= 1e5f || std::fabs(cosR) < 1e-2f || std::fabs(sinR) < 1e-2f;
}

}  // namespace

// --- Node ---------------------------------------------------------------------

struct Node::ScheduleEntry {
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
struct Node::ScheduleTable {
    std::vector<std::shared_ptr<ScheduleEntry>> entries;
    std::unordered_map<std::string, ScheduleEntry*> byKey;
    size_t gaps = 0;
    void closeGaps() {
        if (gaps == 0) return;
        std::erase_if(entries, [](const std::shared_ptr<ScheduleEntry>& e) { return e->cancelled; });
        gaps = 0;
    }
};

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

void Node::removeAllChildren() {
    std::vector<Node*> children;
    children.swap(children_);
    childGaps_ = 0;
    childrenDirty_ = false;
    detail::framePass().workMoved = true;
    for (Node* child : children) {
        if (!child) continue;
        if (child->running_) child->onExit();
        child->cleanup();
        child->parent_ = nullptr;
        child->release();
    }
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
    static std::vector<Node*> moved;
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
    if (!localDirty_) return localTransform_;
    localDirty_ = false;
    // Most nodes never turn: no trigonometry for them (-0 keeps its signed sine).
    float cosR = 1, sinR = 0;
    if (rotation_ != 0 || std::signbit(rotation_)) {
        const float radians = rotation_ * std::numbers::pi_v<float> / 180.0f;
        cosR = std::cos(radians);
        sinR = std::sin(radians);
        // Exact at the quarter turns, so boxes of turned sprites stay exact.
        if (mayBeQuarterTurn(rotation_, cosR, sinR) && std::fmod(rotation_, 90.0f) == 0) {
            cosR = std::round(cosR);
            sinR = std::round(sinR);
        }
    }
    Affine& m = localTransform_;
    // Clockwise rotation in a y-up space.
    m.a = scaleX_ * cosR;
    m.b = -scaleX_ * sinR;
    m.c = scaleY_ * sinR;
    m.d = scaleY_ * cosR;
    const Vec2 anchor{anchor_.x * contentSize_.width, anchor_.y * contentSize_.height};
    m.tx = position_.x - (m.a * anchor.x + m.c * anchor.y);
    m.ty = position_.y - (m.b * anchor.x + m.d * anchor.y);
    return m;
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

// --- actions --------------------------------------------------------------------

namespace {

void noteAttached(Node* node, Node*& owner, int& entries, bool& several) {
    if (entries == 0) {
        owner = node;
        entries = 1;
    } else if (owner == node) {
        ++entries;
    } else {
        several = true;
    }
}

}  // namespace

Action* Node::runAction(Action* action) {
    if (!action) return nullptr;
    action->retain();
    action->startWithTarget(this);
    actions_.push_back(RunningAction{action, actionPassNow()});
    ++liveActions_;
    noteAttached(this, action->owner_, action->ownerEntries_, action->onSeveralNodes_);
    if (!inFrameList()) detail::framePass().workMoved = true;
    return action;
}

void Node::stopAction(Action* action) {
    auto it = std::find_if(actions_.begin(), actions_.end(),
                           [action](const RunningAction& r) { return r.action == action; });
    if (it != actions_.end()) stopActionAt(static_cast<size_t>(it - actions_.begin()));
}

void Node::stopActionAt(size_t index) {
    Action* action = actions_[index].action;
    // While the node steps its actions the list keeps its places.
    if (steppingActions_) {
        actions_[index].action = nullptr;
    } else {
        actions_.erase(actions_.begin() + static_cast<ptrdiff_t>(index));
    }
    --liveActions_;
    if (action->owner_ == this && --action->ownerEntries_ == 0) action->owner_ = nullptr;
    action->stop();
    action->release();
}

void Node::stopAllActions() {
    std::vector<RunningAction> actions;
    actions.swap(actions_);
    liveActions_ = 0;
    for (auto& r : actions) {
        if (!r.action) continue;
        if (r.action->owner_ == this && --r.action->ownerEntries_ == 0) r.action->owner_ = nullptr;
        r.action->stop();
        r.action->release();
    }
}

int Node::getNumberOfRunningActions() const { return static_cast<int>(liveActions_); }

void Node::closeActionGaps() {
    if (liveActions_ == actions_.size()) return;
    std::erase_if(actions_, [](const RunningAction& r) { return r.action == nullptr; });
}

void Node::stepActions(float dt) {
    if (liveActions_ == 0) return;
    const uint64_t pass = detail::framePass().actions;
    std::vector<DueAction>& due = dueActions();
    const size_t first = due.size();
    for (size_t i = 0; i < actions_.size(); ++i) {
        const RunningAction& r = actions_[i];
        if (!r.action || (r.bornPass != 0 && r.bornPass == pass)) continue;
        r.action->retain();
        due.push_back({r.action, i});
    }
    const size_t end = due.size();
    // An action still runs here while it is this node's alone and counted, or,
    // for one run on several nodes, while the list holds it.
    auto attached = [this](Action* a) {
        if (!a->onSeveralNodes_) return a->owner_ == this && a->ownerEntries_ > 0;
        return std::any_of(actions_.begin(), actions_.end(),
                           [a](const RunningAction& r) { return r.action == a; });
    };
    const bool outer = !steppingActions_;
    steppingActions_ = true;
    // Done at the end, also when a step ends a strict-assets run by throwing:
    // the gaps closed and the due actions let go of.
    struct AfterStepping {
        Node& node;
        std::vector<DueAction>& due;
        size_t first, end;
        bool outer;
        ~AfterStepping() {
            if (outer) {
                node.steppingActions_ = false;
                node.closeActionGaps();
            }
            for (size_t i = first; i < end; ++i) due[i].action->release();
            due.resize(first);
        }
    } const afterStepping{*this, due, first, end, outer};
    for (size_t i = first; i < end; ++i) {
        Action* a = due[i].action;
        // An earlier callback may have stopped it, or taken the node out.
        if (!running_ || !attached(a)) continue;
        a->step(dt);
        if (!a->isDone()) continue;
        // Its only entry still in its place: no search.
        const size_t at = due[i].index;
        if (steppingActions_ && !a->onSeveralNodes_ && a->ownerEntries_ == 1 && at < actions_.size() &&
            actions_[at].action == a) {
            stopActionAt(at);
        } else {
            stopAction(a);
        }
    }
}

// --- scheduler ------------------------------------------------------------------

Node::ScheduleEntry* Node::findSchedule(const std::string& key) const {
    if (!schedules_) return nullptr;
    const auto it = schedules_->byKey.find(key);
    return it == schedules_->byKey.end() ? nullptr : it->second;
}

bool Node::hasSchedules() const { return schedules_ && !schedules_->byKey.empty(); }

// Takes one live entry out: it stays in the list as a gap.
void Node::forgetSchedule(ScheduleEntry* entry) {
    entry->cancelled = true;
    schedules_->byKey.erase(entry->key);
    ++schedules_->gaps;
    if (schedules_->gaps > 16 && schedules_->gaps * 2 > schedules_->entries.size()) schedules_->closeGaps();
}

void Node::schedule(std::function<void(float)> fn, float interval, const std::string& key) {
    if (ScheduleEntry* e = findSchedule(key); e && !e->once) {
        e->interval = decimalSeconds(interval);
        e->fn = std::move(fn);
        return;
    }
    unschedule(key);
    auto e = std::make_shared<ScheduleEntry>();
    e->key = key;
    e->fn = std::move(fn);
    e->interval = decimalSeconds(interval);
    e->bornPass = schedulePassNow();
    addSchedule(std::move(e));
}

void Node::scheduleOnce(std::function<void(float)> fn, float delay, const std::string& key) {
    unschedule(key);
    auto e = std::make_shared<ScheduleEntry>();
    e->key = key;
    e->fn = std::move(fn);
    e->interval = decimalSeconds(delay);
    e->once = true;
    e->bornPass = schedulePassNow();
    addSchedule(std::move(e));
}

void Node::addSchedule(std::shared_ptr<ScheduleEntry> e) {
    if (!schedules_) schedules_ = std::make_unique<ScheduleTable>();
    if (!inFrameList()) detail::framePass().workMoved = true;
    schedules_->byKey[e->key] = e.get();
    schedules_->entries.push_back(std::move(e));
}

void Node::unschedule(const std::string& key) {
    if (ScheduleEntry* e = findSchedule(key)) forgetSchedule(e);
}

void Node::unscheduleAll() {
    if (!schedules_) return;
    for (auto& e : schedules_->entries) e->cancelled = true;
    schedules_->entries.clear();
    schedules_->byKey.clear();
    schedules_->gaps = 0;
}

bool Node::isScheduled(const std::string& key) const { return findSchedule(key) != nullptr; }

void Node::runSchedules(double dt) {
    if (!hasSchedules()) return;
    const uint64_t pass = detail::framePass().schedules;
    // Entries stay alive through the snapshot while callbacks unschedule them.
    schedules_->closeGaps();
    static std::vector<std::shared_ptr<ScheduleEntry>> due;
    const size_t first = due.size();
    due.insert(due.end(), schedules_->entries.begin(), schedules_->entries.end());
    const size_t end = due.size();
    for (size_t i = first; i < end; ++i) {
        // A copy: a nested use of the scratch list may move its storage.
        const std::shared_ptr<ScheduleEntry> e = due[i];
        if (e->cancelled || !running_) continue;
        if (e->bornPass != 0 && e->bornPass == pass) continue;
        e->accumulated += dt;
        if (e->once) {
            if (e->accumulated + kScheduleEpsilon >= e->interval) {
                const auto fn = e->fn;
                const auto elapsed = static_cast<float>(e->accumulated);
                forgetSchedule(e.get());
                fn(elapsed);
            }
            continue;
        }
        if (e->interval <= 0) {
            const auto fn = e->fn;
            e->accumulated = 0;
            fn(static_cast<float>(dt));
            continue;
        }
        for (int calls = 0; calls < kMaxCatchUpCalls && !e->cancelled && running_ &&
                            e->accumulated + kScheduleEpsilon >= e->interval;
             ++calls) {
            e->accumulated -= e->interval;
            // A copy: the callback may schedule the same key again.
            const auto fn = e->fn;
            fn(static_cast<float>(e->interval));
        }
    }
    due.resize(first);
}

// --- touch ------------------------------------------------------------------------

void Node::addTouchListener(TouchListener* listener) {
    if (!listener || listener->node_) return;
    listener->retain();
    listener->node_ = this;
    listeners_.push_back(listener);
}

void Node::removeListeners() {
    if (listeners_.empty()) return;
    eng::touches().forgetNode(this);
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

// The root of a visit: its parent transform is given, so it is compared
// with the last result rather than tracked by version.
void Node::visit(DrawContext& ctx, const Affine& parentTransform, float parentOpacity) {
    if (!visible_) return;
    noteScreen(ctx.designToScreen);
    const Affine world = parentTransform * nodeToParentTransform();
    if (worldVersion_ == 0 || !world.sameAs(drawTransform_)) {
        drawTransform_ = world;
        worldVersion_ = nextWorldVersion();
    }
    worldDirty_ = false;
    parentWorldSeen_ = ~0ull;
    visitSelfAndChildren(ctx, parentOpacity);
}

inline void Node::visitTree(DrawContext& ctx, const Node& parent, float parentOpacity) {
    if (!visible_) return;
    if (worldDirty_ || parentWorldSeen_ != parent.worldVersion_) {
        drawTransform_ = parent.drawTransform_ * nodeToParentTransform();
        worldVersion_ = nextWorldVersion();
        parentWorldSeen_ = parent.worldVersion_;
        worldDirty_ = false;
    }
    visitSelfAndChildren(ctx, parentOpacity);
}

void Node::visitSelfAndChildren(DrawContext& ctx, float parentOpacity) {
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
        if (children_[i]) children_[i]->visitTree(ctx, *this, childOpacity);
    }
    draw(ctx);
    for (; i < children_.size(); ++i) {
        if (children_[i]) children_[i]->visitTree(ctx, *this, childOpacity);
    }
}

// --- Layer and Scene ----------------------------------------------------------------

Layer::Layer() { setContentSize(eng::director().getDesignSize()); }

Layer* Layer::create() {
    auto* layer = new Layer();
    if (!layer->init()) {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

bool Layer::init() {
    setContentSize(eng::director().getDesignSize());
    return true;
}

Scene::Scene() { setContentSize(eng::director().getDesignSize()); }

Scene* Scene::create() {
    auto* scene = new Scene();
    scene->autorelease();
    return scene;
}

Layer* Scene::gameLayer() const {
    for (Node* child : const_cast<Scene*>(this)->getChildren()) {
        if (auto* layer = dynamic_cast<Layer*>(child)) return layer;
    }
    return nullptr;
}

}  // namespace eng
