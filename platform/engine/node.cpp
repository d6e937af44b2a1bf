#include "platform/engine/node.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/engine/actions.h"
#include "platform/engine/director.h"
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

}  // namespace

// --- Affine -------------------------------------------------------------------

Affine Affine::operator*(const Affine& r) const {
    Affine m;
    m.a = a * r.a + c * r.b;
    m.b = b * r.a + d * r.b;
    m.c = a * r.c + c * r.d;
    m.d = b * r.c + d * r.d;
    m.tx = a * r.tx + c * r.ty + tx;
    m.ty = b * r.tx + d * r.ty + ty;
    return m;
}

Affine Affine::inverse() const {
    const float det = a * d - b * c;
    if (det == 0) return Affine{0, 0, 0, 0, 0, 0};
    const float inv = 1.0f / det;
    Affine m;
    m.a = d * inv;
    m.b = -b * inv;
    m.c = -c * inv;
    m.d = a * inv;
    m.tx = (c * ty - d * tx) * inv;
    m.ty = (b * tx - a * ty) * inv;
    return m;
}

void appendQuad(DrawContext& ctx, const Affine& nodeToDesign, const Rect& rect, TextureHandle texture,
                const UvRect& uv, Color4B color, BlendMode blend) {
    if (color.a == 0 || rect.size.width == 0 || rect.size.height == 0) return;
    const Affine m = ctx.designToScreen * nodeToDesign;
    auto vertex = [&](float x, float y, float u, float v) {
        const Vec2 p = m.apply({x, y});
        return Vertex{p.x, p.y, u, v, color.r, color.g, color.b, color.a};
    };
    Quad q;
    q.texture = texture;
    q.blend = blend;
    q.v[0] = vertex(rect.minX(), rect.maxY(), uv.u0, uv.v0);
    q.v[1] = vertex(rect.minX(), rect.minY(), uv.u0, uv.v1);
    q.v[2] = vertex(rect.maxX(), rect.maxY(), uv.u1, uv.v0);
    q.v[3] = vertex(rect.maxX(), rect.minY(), uv.u1, uv.v1);
    ctx.quads.push_back(q);
}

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

Node::Node() = default;

Node* Node::create() {
    auto* n = new Node();
    n->autorelease();
    return n;
}

Node::~Node() {
    stopAllActions();
    unscheduleAll();
    removeListeners();
    std::vector<Node*> children;
    children.swap(children_);
    for (Node* child : children) {
        child->parent_ = nullptr;
        child->release();
    }
}

void Node::setOpacity(int o) { opacity_ = std::clamp(o, 0, 255); }

Color4B Node::displayedColor() const {
    Color4B c = color_;
    c.a = static_cast<uint8_t>(std::lround(std::clamp(displayedOpacity_, 0.0f, 1.0f) * color_.a));
    return c;
}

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
    if (!name.empty()) child->name_ = name;
    children_.push_back(child);
    childrenDirty_ = true;
    if (running_) child->onEnter();
}

void Node::removeFromParent() {
    if (parent_) parent_->removeChild(this);
}

void Node::removeChild(Node* child) {
    auto it = std::find(children_.begin(), children_.end(), child);
    if (it == children_.end()) return;
    children_.erase(it);
    if (child->running_) child->onExit();
    child->cleanup();
    child->parent_ = nullptr;
    child->release();
}

void Node::removeAllChildren() {
    std::vector<Node*> children;
    children.swap(children_);
    for (Node* child : children) {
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
    childrenDirty_ = true;
}

void Node::setLocalZOrder(int z) {
    if (parent_) {
        parent_->reorderChild(this, z);
    } else {
        z_ = z;
    }
}

void Node::sortChildren() {
    if (!childrenDirty_) return;
    std::sort(children_.begin(), children_.end(), [](const Node* l, const Node* r) {
        return l->z_ != r->z_ ? l->z_ < r->z_ : l->arrival_ < r->arrival_;
    });
    childrenDirty_ = false;
}

const std::vector<Node*>& Node::getChildren() {
    sortChildren();
    return children_;
}

Node* Node::getChildByName(const std::string& name) const {
    for (Node* child : children_) {
        if (child->name_ == name) return child;
    }
    return nullptr;
}

// --- geometry -------------------------------------------------------------------

Affine Node::nodeToParentTransform() const {
    // Most nodes never turn: no trigonometry for them (-0 keeps its signed sine).
    float cosR = 1, sinR = 0;
    if (rotation_ != 0 || std::signbit(rotation_)) {
        const float radians = rotation_ * std::numbers::pi_v<float> / 180.0f;
        cosR = std::cos(radians);
        sinR = std::sin(radians);
        // Exact at the quarter turns, so boxes of turned sprites stay exact.
        if (std::fmod(rotation_, 90.0f) == 0) {
            cosR = std::round(cosR);
            sinR = std::round(sinR);
        }
    }
    Affine m;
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
    const Affine m = nodeToParentTransform();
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

Action* Node::runAction(Action* action) {
    if (!action) return nullptr;
    action->retain();
    action->startWithTarget(this);
    actions_.push_back(RunningAction{action, actionPassNow()});
    return action;
}

void Node::stopAction(Action* action) {
    auto it = std::find_if(actions_.begin(), actions_.end(),
                           [action](const RunningAction& r) { return r.action == action; });
    if (it == actions_.end()) return;
    actions_.erase(it);
    action->stop();
    action->release();
}

void Node::stopAllActions() {
    std::vector<RunningAction> actions;
    actions.swap(actions_);
    for (auto& r : actions) {
        r.action->stop();
        r.action->release();
    }
}

int Node::getNumberOfRunningActions() const { return static_cast<int>(actions_.size()); }

void Node::stepActions(float dt) {
    if (actions_.empty()) return;
    const uint64_t pass = detail::framePass().actions;
    std::vector<Action*> due;
    due.reserve(actions_.size());
    for (const auto& r : actions_) {
        if (r.bornPass != 0 && r.bornPass == pass) continue;
        r.action->retain();
        due.push_back(r.action);
    }
    auto attached = [this](Action* a) {
        return std::any_of(actions_.begin(), actions_.end(),
                           [a](const RunningAction& r) { return r.action == a; });
    };
    // Let go of at the end, also when a step ends a strict-assets run by throwing.
    struct ReleasedAfterStepping {
        std::vector<Action*>& actions;
        ~ReleasedAfterStepping() {
            for (Action* a : actions) a->release();
        }
    } const releasedAfter{due};
    for (Action* a : due) {
        // An earlier callback may have stopped it, or taken the node out.
        if (!running_ || !attached(a)) continue;
        a->step(dt);
        if (a->isDone()) stopAction(a);
    }
}

// --- scheduler ------------------------------------------------------------------

Node::ScheduleEntry* Node::findSchedule(const std::string& key) const {
    for (const auto& e : schedules_) {
        if (e->key == key && !e->cancelled) return e.get();
    }
    return nullptr;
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
    schedules_.push_back(std::move(e));
}

void Node::scheduleOnce(std::function<void(float)> fn, float delay, const std::string& key) {
    unschedule(key);
    auto e = std::make_shared<ScheduleEntry>();
    e->key = key;
    e->fn = std::move(fn);
    e->interval = decimalSeconds(delay);
    e->once = true;
    e->bornPass = schedulePassNow();
    schedules_.push_back(std::move(e));
}

void Node::unschedule(const std::string& key) {
    for (auto it = schedules_.begin(); it != schedules_.end();) {
        if ((*it)->key == key) {
            (*it)->cancelled = true;
            it = schedules_.erase(it);
        } else {
            ++it;
        }
    }
}

void Node::unscheduleAll() {
    for (auto& e : schedules_) e->cancelled = true;
    schedules_.clear();
}

bool Node::isScheduled(const std::string& key) const { return findSchedule(key) != nullptr; }

void Node::runSchedules(double dt) {
    if (schedules_.empty()) return;
    const uint64_t pass = detail::framePass().schedules;
    // Entries stay alive through the snapshot while callbacks unschedule them.
    const std::vector<std::shared_ptr<ScheduleEntry>> due = schedules_;
    for (const auto& e : due) {
        if (e->cancelled || !running_) continue;
        if (e->bornPass != 0 && e->bornPass == pass) continue;
        e->accumulated += dt;
        if (e->once) {
            if (e->accumulated + kScheduleEpsilon >= e->interval) {
                const auto fn = e->fn;
                const auto elapsed = static_cast<float>(e->accumulated);
                unschedule(e->key);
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
    TouchDispatcher::instance().forgetNode(this);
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
        if (child->parent_ == this && !child->running_) child->onEnter();
    }
}

void Node::onExit() {
    running_ = false;
    const std::vector<Node*> children = children_;
    for (Node* child : children) {
        if (child->parent_ == this && child->running_) child->onExit();
    }
}

void Node::cleanup() {
    stopAllActions();
    unscheduleAll();
    removeListeners();
    for (Node* child : children_) child->cleanup();
}

void Node::update(float) {}

void Node::draw(DrawContext&) {}

void Node::visit(DrawContext& ctx, const Affine& parentTransform, float parentOpacity) {
    if (!visible_) return;
    drawTransform_ = parentTransform * nodeToParentTransform();
    displayedOpacity_ = parentOpacity * static_cast<float>(opacity_) / 255.0f;
    const float childOpacity = cascadeOpacity_ ? displayedOpacity_ : 1.0f;
    sortChildren();
    size_t i = 0;
    for (; i < children_.size() && children_[i]->z_ < 0; ++i)
        children_[i]->visit(ctx, drawTransform_, childOpacity);
    draw(ctx);
    for (; i < children_.size(); ++i) children_[i]->visit(ctx, drawTransform_, childOpacity);
}

// --- Layer and Scene ----------------------------------------------------------------

Layer::Layer() { setContentSize(Director::instance().getDesignSize()); }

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
    setContentSize(Director::instance().getDesignSize());
    return true;
}

Scene::Scene() { setContentSize(Director::instance().getDesignSize()); }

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
