// Actions: timed changes of a node, run several at once per node.
#pragma once

#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "platform/engine/core/base.h"
#include "platform/engine/media/texture.h"

namespace eng {

class Node;

class Action : public Ref {
public:
    // Set when the action starts on a node.
    virtual void startWithTarget(Node* target);
    // Advances by dt seconds.
    virtual void step(float dt) = 0;
    virtual bool isDone() const = 0;
    virtual void stop();

protected:
    Node* target_ = nullptr;

private:
    friend class Node;
    // The node whose action list holds this action, and how many times: a node
    // asks whether an action is still its own without searching its list.
    Node* owner_ = nullptr;
    int ownerEntries_ = 0;
    bool onSeveralNodes_ = false;  // run on two nodes at once: lists are searched
};

// An action with a duration: update(t) receives 0..1.
class FiniteTimeAction : public Action {
public:
    float getDuration() const { return duration_; }
    void startWithTarget(Node* target) override;
    void step(float dt) override;
    bool isDone() const override;
    // t in 0..1 (eased by wrappers).
    virtual void update(float t) = 0;
    // Time stepped beyond the end once done (flows into what runs next).
    virtual float leftover() const;

protected:
    explicit FiniteTimeAction(float duration);
    float duration_ = 0;
    double elapsed_ = 0;
};

class MoveTo : public FiniteTimeAction {
public:
    static MoveTo* create(float duration, Vec2 to);
    void startWithTarget(Node* target) override;
    void update(float t) override;

private:
    MoveTo(float d, Vec2 to);
    Vec2 from_, to_;
};

class ScaleTo : public FiniteTimeAction {
public:
    static ScaleTo* create(float duration, float s);
    static ScaleTo* create(float duration, float sx, float sy);
    void startWithTarget(Node* target) override;
    void update(float t) override;

private:
    ScaleTo(float d, float sx, float sy);
    float fromX_ = 1, fromY_ = 1, toX_, toY_;
};

// Degrees, clockwise positive.
class RotateBy : public FiniteTimeAction {
public:
    static RotateBy* create(float duration, float deltaDegrees);
    void startWithTarget(Node* target) override;
    void update(float t) override;

private:
    RotateBy(float d, float delta);
    float from_ = 0, delta_;
};

// Turns the shorter way to the target angle.
class RotateTo : public FiniteTimeAction {
public:
    static RotateTo* create(float duration, float degrees);
    void startWithTarget(Node* target) override;
    void update(float t) override;

private:
    RotateTo(float d, float to);
    float from_ = 0, to_, diff_ = 0;
};

class DelayTime : public FiniteTimeAction {
public:
    static DelayTime* create(float duration);
    void update(float) override {}

private:
    explicit DelayTime(float d);
};

// Instant actions.
class Show : public FiniteTimeAction {
public:
    static Show* create();
    void update(float t) override;

private:
    Show();
};

class Hide : public FiniteTimeAction {
public:
    static Hide* create();
    void update(float t) override;

private:
    Hide();
};

class CallFunc : public FiniteTimeAction {
public:
    static CallFunc* create(std::function<void()> fn);
    void startWithTarget(Node* target) override;
    void update(float t) override;

private:
    explicit CallFunc(std::function<void()> fn);
    std::function<void()> fn_;
    bool called_ = false;
};

// Runs its actions one after another. Leftover time of a finished step flows
// into the next, so a sequence's total equals the sum of its steps.
class Sequence : public FiniteTimeAction {
public:
    static Sequence* create(std::initializer_list<FiniteTimeAction*> actions);
    static Sequence* create(const std::vector<FiniteTimeAction*>& actions);
    ~Sequence() override;
    void startWithTarget(Node* target) override;
    void step(float dt) override;
    bool isDone() const override;
    void update(float t) override;
    void stop() override;
    float leftover() const override;

private:
    explicit Sequence(const std::vector<FiniteTimeAction*>& actions);
    // Starts the current step, completing instant steps at once.
    void runSteps(double budget);
    std::vector<FiniteTimeAction*> actions_;
    size_t current_ = 0;
};

// Restarts its action forever; never done.
class RepeatForever : public Action {
public:
    static RepeatForever* create(FiniteTimeAction* action);
    ~RepeatForever() override;
    void startWithTarget(Node* target) override;
    void step(float dt) override;
    bool isDone() const override { return false; }
    void stop() override;

private:
    explicit RepeatForever(FiniteTimeAction* a);
    FiniteTimeAction* inner_;
};

// Easing wrappers around an inner action.
class EaseAction : public FiniteTimeAction {
public:
    ~EaseAction() override;
    void startWithTarget(Node* target) override;
    void update(float t) override;
    void stop() override;
    virtual float ease(float t) const = 0;

protected:
    explicit EaseAction(FiniteTimeAction* inner);
    FiniteTimeAction* inner_;
};

class EaseBackInOut : public EaseAction {
public:
    static EaseBackInOut* create(FiniteTimeAction* inner);
    float ease(float t) const override;

private:
    using EaseAction::EaseAction;
};

class EaseBackOut : public EaseAction {
public:
    static EaseBackOut* create(FiniteTimeAction* inner);
    float ease(float t) const override;

private:
    using EaseAction::EaseAction;
};

class EaseSineIn : public EaseAction {
public:
    static EaseSineIn* create(FiniteTimeAction* inner);
    float ease(float t) const override;

private:
    using EaseAction::EaseAction;
};

// Frames for Animate: pictures with one delay per frame.
class Animation : public Ref {
public:
    static Animation* create();
    void addSpriteFrameWithFile(const std::string& file);
    void setDelayPerUnit(float seconds) { delay_ = seconds; }
    float getDelayPerUnit() const { return delay_; }
    // The target's picture is put back when the animation ends (default false).
    void setRestoreOriginalFrame(bool r) { restore_ = r; }
    bool getRestoreOriginalFrame() const { return restore_; }
    const std::vector<TexturePtr>& frames() const { return frames_; }

private:
    Animation() = default;
    std::vector<TexturePtr> frames_;
    float delay_ = 0;
    bool restore_ = false;
};

// Plays an Animation once on a Sprite: frame i shows from i * delay.
class Animate : public FiniteTimeAction {
public:
    static Animate* create(Animation* animation);
    ~Animate() override;
    void startWithTarget(Node* target) override;
    void update(float t) override;
    void stop() override;

private:
    explicit Animate(Animation* a);
    Animation* animation_;
    int shown_ = -1;
    TexturePtr original_;
};

// The easing curves themselves, for tests and custom use.
namespace easing {
float backInOut(float t);
float backOut(float t);
float sineIn(float t);
}  // namespace easing

}  // namespace eng
