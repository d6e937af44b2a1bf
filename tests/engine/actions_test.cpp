/*
 * Checks the easing curves as plain functions, then the timed actions of a node and the picture
 * animation of a sprite in a running scene. A test hands actions to runAction(), moves the clock
 * on and reads the node's state back. Sixty frames make one second, so a step of 0.5 s must be
 * over after frames(30), and many checks sit exactly on such a border or one frame before it.
 * Where time left over from a step matters, the tests call mainLoop() with coarse steps instead.
 */
#include <cmath>
#include <numbers>

#include "platform/engine/engine_context.h"
#include "tests/engine/engine_fixture.h"

namespace enginetest {
namespace {

using namespace eng;

// A curve, an input and the value it must give; the name is there only for the failure message.
struct CurvePoint {
    const char* curve;
    float (*fn)(float);
    float t, expected;
};

class EasingCurve : public ::testing::TestWithParam<CurvePoint> {};

TEST_P(EasingCurve, MatchesTheStandardFormula) {
    const CurvePoint& p = GetParam();
    // The expected values are written to about seven decimals, which the tolerance allows for. For
    // backOut at 0.5, u is -0.5 and 0.25 * (2.70158 * -0.5 + 1.70158) + 1 gives 1.0876975.
    EXPECT_NEAR(p.fn(p.t), p.expected, 1e-5) << p.curve << " at " << p.t;
}

// backOut(t) = u^2 ((s+1) u + s) + 1 with u = t - 1, s = 1.70158; the in-out
// curve uses s * 1.525 on each half; sineIn = 1 - cos(t pi / 2).
INSTANTIATE_TEST_SUITE_P(KnownPoints, EasingCurve,
                         ::testing::Values(CurvePoint{"backOut", easing::backOut, 0, 0},
                                           CurvePoint{"backOut", easing::backOut, 0.5f, 1.0876975f},
                                           CurvePoint{"backOut", easing::backOut, 1, 1},
                                           CurvePoint{"backInOut", easing::backInOut, 0, 0},
                                           CurvePoint{"backInOut", easing::backInOut, 0.25f, -0.0996818f},
                                           CurvePoint{"backInOut", easing::backInOut, 0.5f, 0.5f},
                                           CurvePoint{"backInOut", easing::backInOut, 0.75f, 1.0996818f},
                                           CurvePoint{"backInOut", easing::backInOut, 1, 1},
                                           CurvePoint{"sineIn", easing::sineIn, 0, 0},
                                           CurvePoint{"sineIn", easing::sineIn, 0.5f,
                                                      1 - std::cos(std::numbers::pi_v<float> / 4)},
                                           CurvePoint{"sineIn", easing::sineIn, 1, 1}));

class ActionsTest : public EngineTest {
protected:
    // The node joins a running layer because actions do not advance on a node outside a running
    // scene.
    void SetUp() override {
        EngineTest::SetUp();
        layer = runScene();
        node = sizedNode(10, 10);
        layer->addChild(node);
    }
    // Plain pointers that own nothing. The layer keeps the node alive, so a test that removes the
    // node has to retain it first.
    Layer* layer = nullptr;
    Node* node = nullptr;
};

TEST_F(ActionsTest, EasedMoveOvershootsAndLandsOnTheTarget) {
    node->runAction(EaseBackOut::create(MoveTo::create(1.0f, {100, 0})));
    frames(30);
    // 100 times backOut(0.5), the value from the curve table above.
    EXPECT_NEAR(node->getPositionX(), 108.76975f, 1e-3);  // past the target half way
    frames(30);
    // Compared exactly: the last frame must land on the target itself, with no rounding left from
    // the curve.
    EXPECT_EQ(node->getPosition(), Vec2(100, 0));
    EXPECT_EQ(node->getNumberOfRunningActions(), 0);
}

TEST_F(ActionsTest, SequenceEndsExactlyAtTheSumOfItsSteps) {
    node->runAction(Sequence::create({MoveTo::create(0.5f, {100, 0}), MoveTo::create(0.5f, {100, 100})}));
    frames(30);
    EXPECT_EQ(node->getPosition(), Vec2(100, 0));
    // Frame 59 of 60 is one frame short of the sum, so the sequence must still be running and the
    // node still below its target.
    frames(29);
    EXPECT_EQ(node->getNumberOfRunningActions(), 1);
    EXPECT_LT(node->getPositionY(), 100);
    frames(1);
    EXPECT_EQ(node->getPosition(), Vec2(100, 100));
    EXPECT_EQ(node->getNumberOfRunningActions(), 0);
}

TEST_F(ActionsTest, LeftoverTimeOfAStepFlowsIntoTheNext) {
    node->runAction(Sequence::create({DelayTime::create(0.25f), MoveTo::create(1.0f, {100, 0})}));
    eng::director().mainLoop(0.2);
    EXPECT_EQ(node->getPositionX(), 0);
    // 0.4 s have passed, and the delay took 0.25 s of them. If the move started only with the next
    // frame, the 0.15 s would be lost and x would still be 0.
    eng::director().mainLoop(0.2);  // 0.15 s into the move
    EXPECT_NEAR(node->getPositionX(), 15, 1e-3);
}

TEST_F(ActionsTest, InstantStepsCompleteWithinTheSameFrame) {
    int calls = 0;
    node->runAction(
        Sequence::create({CallFunc::create([&] { ++calls; }), Hide::create(), DelayTime::create(1.0f),
                          Show::create(), CallFunc::create([&] { ++calls; })}));
    // The first callback and Hide take no time, so both are done in this frame and the delay has
    // begun.
    frames(1);
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(node->isVisible());
    // Frame 60 ends the delay, and Show and the second callback must follow in that same frame.
    frames(59);
    EXPECT_EQ(calls, 2);
    EXPECT_TRUE(node->isVisible());
    EXPECT_EQ(node->getNumberOfRunningActions(), 0);
}

TEST_F(ActionsTest, SeveralActionsRunAtOnceAndFinishedOnesAreRemoved) {
    node->runAction(MoveTo::create(0.5f, {50, 0}));
    node->runAction(ScaleTo::create(1.0f, 2.0f, 3.0f));
    node->runAction(RotateBy::create(1.0f, 90));
    EXPECT_EQ(node->getNumberOfRunningActions(), 3);
    frames(30);
    EXPECT_EQ(node->getPosition(), Vec2(50, 0));
    // Half way from 1 to 2 on x and from 1 to 3 on y.
    EXPECT_NEAR(node->getScaleX(), 1.5f, 1e-4);
    EXPECT_NEAR(node->getScaleY(), 2.0f, 1e-4);
    EXPECT_NEAR(node->getRotation(), 45, 1e-3);
    // The move lasted only 0.5 s and is gone; the scaling and the turn go on.
    EXPECT_EQ(node->getNumberOfRunningActions(), 2);
    frames(30);
    EXPECT_EQ(node->getScaleX(), 2.0f);
    EXPECT_EQ(node->getScaleY(), 3.0f);
    EXPECT_EQ(node->getRotation(), 90);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0);
}

TEST_F(ActionsTest, StopActionEndsOnlyThatAction) {
    // runAction() returns the action, which serves as the handle for stopping it later.
    Action* move = node->runAction(MoveTo::create(1.0f, {60, 0}));
    node->runAction(RotateBy::create(1.0f, 60));
    frames(30);
    node->stopAction(move);
    frames(30);
    // The node stays where the stop found it, at half of 60; it neither jumps to the target nor
    // goes back.
    EXPECT_NEAR(node->getPositionX(), 30, 1e-3);
    EXPECT_EQ(node->getRotation(), 60);
}

// Wait, show, wait, hide: a dot that appears at 0.5 s and vanishes at 1.5 s of
// every 1.5 s cycle.
TEST_F(ActionsTest, RepeatForeverRestartsItsCycleOnTime) {
    node->setVisible(false);
    node->runAction(RepeatForever::create(Sequence::create(
        {DelayTime::create(0.5f), Show::create(), DelayTime::create(1.0f), Hide::create()})));
    // Frames are counted from the start of the test. Frames 30 and 120 show the node in the first
    // and second cycle, and 90 and 180 hide it at their ends.
    const struct {
        int frame;
        bool visible;
    } timeline[] = {{29, false},  {30, true},  {89, true},  {90, false},
                    {119, false}, {120, true}, {180, false}};
    int at = 0;
    for (const auto& point : timeline) {
        // frames() takes a number of further frames, so the distance from the last checked point
        // is passed.
        frames(point.frame - at);
        at = point.frame;
        EXPECT_EQ(node->isVisible(), point.visible) << "frame " << point.frame;
    }
    EXPECT_EQ(node->getNumberOfRunningActions(), 1);
}

TEST_F(ActionsTest, RepeatForeverCarriesTimeOverIntoTheNextCycle) {
    node->runAction(RepeatForever::create(RotateBy::create(1.0f, 360)));
    // Four steps of 0.3 s make 1.2 s. The cycle ends 0.2 s before the last step does, and that
    // rest must turn the node by a further 72 degrees.
    for (int i = 0; i < 4; ++i) eng::director().mainLoop(0.3);
    EXPECT_NEAR(node->getRotation(), 360 + 72, 1e-2);
}

TEST_F(ActionsTest, RepeatedCycleStartsWithinTheFrameThePreviousOneEnds) {
    std::vector<int64_t> calls;
    node->runAction(RepeatForever::create(
        Sequence::create({CallFunc::create([&] { calls.push_back(eng::director().frameCount()); }),
                          DelayTime::create(0.5f)})));
    frames(90);
    // The first call comes with the first frame. Each later one falls on the frame in which the
    // 0.5 s delay runs out, not on the one after.
    EXPECT_EQ(calls, (std::vector<int64_t>{1, 30, 60, 90}));
}

TEST_F(ActionsTest, RotateToTurnsTheShorterWay) {
    node->setRotation(350);
    node->runAction(RotateTo::create(1.0f, 10));
    frames(30);
    // The short way from 350 to 10 is 20 degrees forward, so half way is 360. The long way back
    // would be at 180 here. The remainder is compared because the angle may run past 360.
    EXPECT_NEAR(std::fmod(node->getRotation(), 360.0f), 0, 1e-3);
    frames(30);
    EXPECT_NEAR(std::fmod(node->getRotation(), 360.0f), 10, 1e-3);
}

TEST_F(ActionsTest, ActionsWaitUntilTheirNodeRuns) {
    Node* loose = sizedNode(1, 1);
    // Keeps the node alive while it has no parent. The matching release comes once the layer holds
    // it.
    loose->retain();
    loose->runAction(MoveTo::create(0.5f, {10, 0}));
    // Twice the length of the move passes without effect. That time must not be saved up either:
    // after addChild() the move still needs its full 30 frames.
    frames(60);
    EXPECT_EQ(loose->getPositionX(), 0);
    layer->addChild(loose);
    frames(30);
    EXPECT_EQ(loose->getPositionX(), 10);
    loose->release();
}

TEST_F(ActionsTest, RemovingANodeStopsItsActions) {
    node->runAction(MoveTo::create(1.0f, {100, 0}));
    Weak<Node> weak = node;
    // Keeps the node alive past its removal, so that its number of actions can still be read.
    node->retain();
    node->removeFromParent();
    EXPECT_EQ(node->getNumberOfRunningActions(), 0);
    node->release();
    // Lets go of references still waiting in the pool. If the weak reference is empty after that,
    // the stopped action is not holding on to the node either.
    eng::autoreleasePool().drain();
    EXPECT_FALSE(weak);
}

TEST_F(ActionsTest, CallbackMayStopEveryActionOfItsNode) {
    int after = 0;
    node->runAction(Sequence::create(
        {CallFunc::create([&] { node->stopAllActions(); }), CallFunc::create([&] { ++after; })}));
    // Started after the sequence, so it shows that stopAllActions() reaches every action of the
    // node and not just the one whose callback is running.
    node->runAction(MoveTo::create(1.0f, {100, 0}));
    frames(5);
    // The second callback would be due in the same frame as the first, so the sequence has to
    // notice at once that it was stopped.
    EXPECT_EQ(after, 0);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0);
}

class AnimateTest : public EngineTest {};

TEST_F(AnimateTest, ShowsFrameIAtIDelayAndEndsOnTheLastUnlessRestored) {
    // Each round has its own scene and sprite, so the picture left by the first round cannot
    // affect the second.
    for (bool restore : {false, true}) {
        Layer* layer = runScene();
        Sprite* sprite = Sprite::create(picture(5, 5, "base.png"));
        layer->addChild(sprite);
        Animation* animation = Animation::create();
        for (const char* f : {"f0.png", "f1.png", "f2.png"})
            animation->addSpriteFrameWithFile(picture(8, 8, f));
        // 0.1 s is six frames, so the pictures change after frames 6 and 12 and the animation ends
        // after frame 18.
        animation->setDelayPerUnit(0.1f);
        animation->setRestoreOriginalFrame(restore);
        sprite->runAction(Animate::create(animation));
        // The first picture must replace base.png with the first frame, not after a full delay.
        frames(1);
        EXPECT_EQ(sprite->getPictureFile(), "f0.png");
        frames(5);  // 0.1 s
        EXPECT_EQ(sprite->getPictureFile(), "f1.png");
        frames(6);
        EXPECT_EQ(sprite->getPictureFile(), "f2.png");
        frames(6);  // 0.3 s: done
        EXPECT_EQ(sprite->getPictureFile(), restore ? "base.png" : "f2.png");
        EXPECT_EQ(sprite->getNumberOfRunningActions(), 0);
    }
}

}  // namespace
}  // namespace enginetest
