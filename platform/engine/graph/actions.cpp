#include "platform/engine/graph/actions.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/engine/graph/node.h"
#include "platform/engine/graph/sprite.h"
#include "platform/engine/graph/tree_state.h"

namespace eng {
namespace {

// Absorbs the rounding of summed frame times: a 0.1 s step ends after six
// 1/60 s frames.
constexpr double kTimeEpsilon = 1e-5;
// Restarts of a repeated action within one step (guards zero-length cycles).
constexpr int kMaxCyclesPerStep = 1000;

// Exact at the end; eased values beyond 0..1 overshoot.
float lerp(float from, float to, float t) { return t == 1.0f ? to : from + (to - from) * t; }

// Time past the end; differences within the rounding of frame sums are none.
float overrun(double elapsed, float duration) {
    const double over = elapsed - static_cast<double>(duration);
    return over > kTimeEpsilon ? static_cast<float>(over) : 0.0f;
}

}  // namespace

// --- easing curves -----------------------------------------------------------------

namespace easing {

float backInOut(float t) {
    if (t <= 0) return 0;
    if (t >= 1) return 1;
    constexpr float overshoot = 1.70158f * 1.525f;
    t *= 2;
    if (t < 1) return (t * t * ((overshoot + 1) * t - overshoot)) / 2;
    t -= 2;
    return (t * t * ((overshoot + 1) * t + overshoot)) / 2 + 1;
}

float backOut(float t) {
    if (t <= 0) return 0;
    if (t >= 1) return 1;
    constexpr float overshoot = 1.70158f;
    t -= 1;
    return t * t * ((overshoot + 1) * t + overshoot) + 1;
}

float sineIn(float t) {
    if (t <= 0) return 0;
    if (t >= 1) return 1;
    return 1 - std::cos(t * std::numbers::pi_v<float> / 2);
}

}  // namespace easing

// --- Action ------------------------------------------------------------------------

void Action::startWithTarget(Node* target) { target_ = target; }

void Action::stop() { target_ = nullptr; }

FiniteTimeAction::FiniteTimeAction(float duration) : duration_(std::max(0.0f, duration)) {}

void FiniteTimeAction::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    elapsed_ = 0;
}

void FiniteTimeAction::step(float dt) {
    elapsed_ += dt;
    const float t = isDone() || duration_ <= 0 ? 1.0f : static_cast<float>(elapsed_ / duration_);
    update(std::clamp(t, 0.0f, 1.0f));
}

bool FiniteTimeAction::isDone() const { return elapsed_ + kTimeEpsilon >= duration_; }

float FiniteTimeAction::leftover() const { return overrun(elapsed_, duration_); }

// --- interval actions ----------------------------------------------------------------

MoveTo::MoveTo(float d, Vec2 to) : FiniteTimeAction(d), to_(to) {}

MoveTo* MoveTo::create(float duration, Vec2 to) {
    auto* a = new MoveTo(duration, to);
    a->autorelease();
    return a;
}

void MoveTo::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    if (target) from_ = target->getPosition();
}

void MoveTo::update(float t) {
    if (target_) target_->setPosition(lerp(from_.x, to_.x, t), lerp(from_.y, to_.y, t));
}

ScaleTo::ScaleTo(float d, float sx, float sy) : FiniteTimeAction(d), toX_(sx), toY_(sy) {}

ScaleTo* ScaleTo::create(float duration, float s) { return create(duration, s, s); }

ScaleTo* ScaleTo::create(float duration, float sx, float sy) {
    auto* a = new ScaleTo(duration, sx, sy);
    a->autorelease();
    return a;
}

void ScaleTo::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    if (target) {
        fromX_ = target->getScaleX();
        fromY_ = target->getScaleY();
    }
}

void ScaleTo::update(float t) {
    if (target_) target_->setScale(lerp(fromX_, toX_, t), lerp(fromY_, toY_, t));
}

RotateBy::RotateBy(float d, float delta) : FiniteTimeAction(d), delta_(delta) {}

RotateBy* RotateBy::create(float duration, float deltaDegrees) {
    auto* a = new RotateBy(duration, deltaDegrees);
    a->autorelease();
    return a;
}

void RotateBy::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    if (target) from_ = target->getRotation();
}

void RotateBy::update(float t) {
    if (target_) target_->setRotation(from_ + delta_ * t);
}

RotateTo::RotateTo(float d, float to) : FiniteTimeAction(d), to_(to) {}

RotateTo* RotateTo::create(float duration, float degrees) {
    auto* a = new RotateTo(duration, degrees);
    a->autorelease();
    return a;
}

void RotateTo::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    if (!target) return;
    from_ = std::fmod(target->getRotation(), 360.0f);
    diff_ = to_ - from_;
    if (diff_ > 180) diff_ -= 360;
    if (diff_ < -180) diff_ += 360;
}

void RotateTo::update(float t) {
    if (target_) target_->setRotation(from_ + diff_ * t);
}

DelayTime::DelayTime(float d) : FiniteTimeAction(d) {}

DelayTime* DelayTime::create(float duration) {
    auto* a = new DelayTime(duration);
    a->autorelease();
    return a;
}

// --- instant actions -----------------------------------------------------------------

Show::Show() : FiniteTimeAction(0) {}

Show* Show::create() {
    auto* a = new Show();
    a->autorelease();
    return a;
}

void Show::update(float) {
    if (target_) target_->setVisible(true);
}

Hide::Hide() : FiniteTimeAction(0) {}

Hide* Hide::create() {
    auto* a = new Hide();
    a->autorelease();
    return a;
}

void Hide::update(float) {
    if (target_) target_->setVisible(false);
}

CallFunc::CallFunc(std::function<void()> fn) : FiniteTimeAction(0), fn_(std::move(fn)) {}

CallFunc* CallFunc::create(std::function<void()> fn) {
    auto* a = new CallFunc(std::move(fn));
    a->autorelease();
    return a;
}

void CallFunc::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    called_ = false;
}

void CallFunc::update(float) {
    if (called_ || !fn_) return;
    called_ = true;
    // The call may stop this action and free what holds it.
    const ScopedRetain hold(this);
    const auto fn = fn_;
    fn();
}

// --- Sequence --------------------------------------------------------------------------

Sequence::Sequence(const std::vector<FiniteTimeAction*>& actions) : FiniteTimeAction(0) {
    for (FiniteTimeAction* a : actions) {
        if (!a) continue;
        a->retain();
        actions_.push_back(a);
        duration_ += a->getDuration();
    }
}

Sequence* Sequence::create(std::initializer_list<FiniteTimeAction*> actions) {
    return create(std::vector<FiniteTimeAction*>(actions));
}

Sequence* Sequence::create(const std::vector<FiniteTimeAction*>& actions) {
    auto* s = new Sequence(actions);
    s->autorelease();
    return s;
}

Sequence::~Sequence() {
    for (FiniteTimeAction* a : actions_) a->release();
}

void Sequence::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    current_ = 0;
    if (!actions_.empty()) actions_[0]->startWithTarget(target);
}

void Sequence::step(float dt) {
    elapsed_ += dt;
    runSteps(dt);
}

// Feeds `budget` seconds to the current step; what a finished step leaves over
// goes to the next one, which starts right then.
void Sequence::runSteps(double budget) {
    const ScopedRetain hold(this);  // a step's callback may stop this sequence and free its holder
    while (current_ < actions_.size() && target_) {
        FiniteTimeAction* a = actions_[current_];
        a->step(static_cast<float>(budget));
        if (!target_ || !a->isDone()) break;
        budget = a->leftover();
        a->stop();
        ++current_;
        if (current_ < actions_.size()) actions_[current_]->startWithTarget(target_);
    }
}

bool Sequence::isDone() const { return current_ >= actions_.size(); }

float Sequence::leftover() const { return isDone() ? overrun(elapsed_, duration_) : 0.0f; }

// Under an easing wrapper: moves forward to the eased point in time.
void Sequence::update(float t) {
    const double target = static_cast<double>(t) * duration_;
    if (target <= elapsed_) return;
    const double delta = target - elapsed_;
    elapsed_ = target;
    runSteps(delta);
}

void Sequence::stop() {
    if (current_ < actions_.size()) actions_[current_]->stop();
    FiniteTimeAction::stop();
}

// --- RepeatForever --------------------------------------------------------------------

RepeatForever::RepeatForever(FiniteTimeAction* a) : inner_(a) {
    if (inner_) inner_->retain();
}

RepeatForever* RepeatForever::create(FiniteTimeAction* action) {
    auto* r = new RepeatForever(action);
    r->autorelease();
    return r;
}

RepeatForever::~RepeatForever() {
    if (inner_) inner_->release();
}

void RepeatForever::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    if (inner_) inner_->startWithTarget(target);
}

void RepeatForever::step(float dt) {
    if (!inner_ || !target_) return;
    const ScopedRetain hold(this);
    inner_->step(dt);
    // A finished cycle restarts at once and gets the time it ran over.
    for (int cycles = 0; target_ && inner_->isDone() && cycles < kMaxCyclesPerStep; ++cycles) {
        const float over = inner_->leftover();
        inner_->stop();
        inner_->startWithTarget(target_);
        if (inner_->getDuration() <= 0) break;  // an instant cycle runs once per frame
        // Also with no time over: the new cycle's instant steps happen now.
        inner_->step(over);
    }
}

void RepeatForever::stop() {
    if (inner_) inner_->stop();
    Action::stop();
}

// --- easing wrappers -------------------------------------------------------------------

EaseAction::EaseAction(FiniteTimeAction* inner)
    : FiniteTimeAction(inner ? inner->getDuration() : 0), inner_(inner) {
    if (inner_) inner_->retain();
}

EaseAction::~EaseAction() {
    if (inner_) inner_->release();
}

void EaseAction::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    if (inner_) inner_->startWithTarget(target);
}

void EaseAction::update(float t) {
    if (inner_ && target_) inner_->update(ease(t));
}

void EaseAction::stop() {
    if (inner_) inner_->stop();
    FiniteTimeAction::stop();
}

EaseBackInOut* EaseBackInOut::create(FiniteTimeAction* inner) {
    auto* e = new EaseBackInOut(inner);
    e->autorelease();
    return e;
}

float EaseBackInOut::ease(float t) const { return easing::backInOut(t); }

EaseBackOut* EaseBackOut::create(FiniteTimeAction* inner) {
    auto* e = new EaseBackOut(inner);
    e->autorelease();
    return e;
}

float EaseBackOut::ease(float t) const { return easing::backOut(t); }

EaseSineIn* EaseSineIn::create(FiniteTimeAction* inner) {
    auto* e = new EaseSineIn(inner);
    e->autorelease();
    return e;
}

float EaseSineIn::ease(float t) const { return easing::sineIn(t); }

// --- frame animation ---------------------------------------------------------------------

Animation* Animation::create() {
    auto* a = new Animation();
    a->autorelease();
    return a;
}

void Animation::addSpriteFrameWithFile(const std::string& file) {
    frames_.push_back(detail::treeServices().textures.get(file));
}

Animate::Animate(Animation* a)
    : FiniteTimeAction(a ? a->getDelayPerUnit() * static_cast<float>(a->frames().size()) : 0), animation_(a) {
    if (animation_) animation_->retain();
}

Animate* Animate::create(Animation* animation) {
    auto* a = new Animate(animation);
    a->autorelease();
    return a;
}

Animate::~Animate() {
    if (animation_) animation_->release();
}

void Animate::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    shown_ = -1;
    auto* sprite = dynamic_cast<Sprite*>(target);
    original_ = sprite ? sprite->getTexture() : nullptr;
}

void Animate::update(float t) {
    auto* sprite = dynamic_cast<Sprite*>(target_);
    if (!sprite || !animation_ || animation_->frames().empty()) return;
    const auto& frames = animation_->frames();
    const int count = static_cast<int>(frames.size());
    int index = count - 1;
    if (t < 1.0f && animation_->getDelayPerUnit() > 0) {
        const double at = static_cast<double>(t) * duration_;
        index = std::min(count - 1,
                         static_cast<int>(std::floor(at / animation_->getDelayPerUnit() + kTimeEpsilon)));
    }
    if (index != shown_) {
        shown_ = index;
        sprite->setTexture(frames[static_cast<size_t>(index)]);
    }
}

void Animate::stop() {
    if (animation_ && animation_->getRestoreOriginalFrame() && original_) {
        if (auto* sprite = dynamic_cast<Sprite*>(target_)) sprite->setTexture(original_);
    }
    original_.reset();
    FiniteTimeAction::stop();
}

}  // namespace eng
