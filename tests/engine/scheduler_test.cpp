/*
 * Pins down the exact frame at which scheduled callbacks run. The fixture puts a layer on stage,
 * the tests schedule callbacks on it under a key and step whole frames of 1/60 s, and the
 * callbacks note the director's frame count or count their calls. Frame numbers start at 1 for the
 * first update.
 */
#include "platform/engine/engine_context.h"
#include "tests/engine/engine_fixture.h"

namespace enginetest {
namespace {

using namespace eng;

class SchedulerTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        layer = runScene();
    }
    int64_t frame() const { return eng::director().frameCount(); }
    Layer* layer = nullptr;
};

// 605 frames hold firings at 6, 12 and so on up to 600; the next would come at 606. As a float,
// 0.1 lies slightly above six frames, so rounding must neither push a firing to the seventh frame
// nor add up over a hundred of them.
TEST_F(SchedulerTest, TenthOfASecondFiresEverySixFrames) {
    std::vector<int64_t> fired;
    layer->schedule([&](float) { fired.push_back(frame()); }, 0.1f, "step");
    frames(6 * 100 + 5);
    ASSERT_EQ(fired.size(), 100u);
    for (size_t i = 0; i < fired.size(); ++i) EXPECT_EQ(fired[i], static_cast<int64_t>(6 * (i + 1)));
}

TEST_F(SchedulerTest, ZeroIntervalFiresEveryFrame) {
    int calls = 0;
    layer->schedule(
        [&](float dt) {
            ++calls;
            EXPECT_NEAR(dt, 1.0 / 60, 1e-6);
        },
        0, "tick");
    frames(10);
    EXPECT_EQ(calls, 10);
}

TEST_F(SchedulerTest, OnceWithoutDelayRunsAtTheNextFrameUpdate) {
    std::vector<int64_t> fired;
    layer->scheduleOnce([&](float) { fired.push_back(frame()); }, 0, "now");
    EXPECT_TRUE(layer->isScheduled("now"));
    frames(5);
    EXPECT_EQ(fired, std::vector<int64_t>{1});
    EXPECT_FALSE(layer->isScheduled("now"));
}

// The third step falls on frame 18. What it schedules must wait for frame 19 instead of joining
// the update in progress, and the step removes its own key while it is running.
TEST_F(SchedulerTest, OnceMadeInsideAScheduledCallRunsAtTheFollowingFrame) {
    std::vector<int64_t> handOver;
    int steps = 0;
    layer->schedule(
        [&](float) {
            if (++steps == 3) {
                layer->unschedule("step");
                layer->scheduleOnce([&](float) { handOver.push_back(frame()); }, 0, "handOver");
            }
        },
        0.1f, "step");
    frames(40);
    EXPECT_EQ(steps, 3);
    EXPECT_EQ(handOver, std::vector<int64_t>{19});
}

TEST_F(SchedulerTest, OnceWithDelayWaitsThatLong) {
    int64_t at = -1;
    layer->scheduleOnce([&](float) { at = frame(); }, 1.0f, "later");
    frames(70);
    EXPECT_EQ(at, 60);
}

// The second call replaces the first under the same key: 0.25 s is 15 frames, so 60 frames give 4
// calls. Two live schedules would give 6, the old interval alone 2.
TEST_F(SchedulerTest, ReschedulingAKeyChangesItsIntervalWithoutDoubling) {
    int calls = 0;
    layer->schedule([&](float) { ++calls; }, 0.5f, "k");
    layer->schedule([&](float) { ++calls; }, 0.25f, "k");
    frames(60);
    EXPECT_EQ(calls, 4);
}

// The first callback clears the node's schedules before the second has had its turn, so the second
// must not run even in that same frame.
TEST_F(SchedulerTest, UnscheduleAllFromInsideACallbackStopsTheRest) {
    int a = 0, b = 0;
    layer->schedule(
        [&](float) {
            ++a;
            layer->unscheduleAll();
        },
        0, "a");
    layer->schedule([&](float) { ++b; }, 0, "b");
    frames(3);
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 0);
}

TEST_F(SchedulerTest, SchedulesStopWithTheirNodeAndWaitWhileItIsOffStage) {
    int calls = 0;
    Node* child = Node::create();
    // Without a parent the node would be freed when the first frame ends, so the test holds its
    // own reference and gives it back at the end.
    child->retain();  // kept off stage across frames
    child->schedule([&](float) { ++calls; }, 0, "tick");
    frames(3);
    EXPECT_EQ(calls, 0);  // not in a running scene yet
    layer->addChild(child);
    frames(3);
    EXPECT_EQ(calls, 3);
    child->removeFromParent();
    frames(3);
    EXPECT_EQ(calls, 3);
    // Leaving the parent drops the schedule for good, unlike the wait before the node first came
    // on stage.
    EXPECT_FALSE(child->isScheduled("tick"));
    child->release();
}

}  // namespace
}  // namespace enginetest
