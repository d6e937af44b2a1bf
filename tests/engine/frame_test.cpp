// The frame's bookkeeping: children kept in drawing order through many adds,
// removals and reorders; cached transforms that follow every move; actions
// and schedules stopped in bulk; work handed out mid-frame; and warm frames
// that allocate nothing.
#include <atomic>
#include <cstdlib>
#include <new>
#include <random>

#include "platform/engine/engine_context.h"
#include "tests/engine/engine_fixture.h"

namespace {
// Atomic because other threads may allocate, and constant-initialised, so it is ready for
// allocations made before main.
std::atomic<long> g_allocations{0};
}  // namespace

// Replaces the allocator for the whole test program, so engine code is counted too; the standard
// new[] comes here as well. A size of 0 becomes 1 because malloc(0) may return null, which would
// look like a failure.
void* operator new(std::size_t size) {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
// Memory comes from malloc above, so both forms of delete have to give it back with free.
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace enginetest {
namespace {

using namespace eng;

class FrameTest : public EngineTest {};

// A plain model of the children: (z, arrival) sorted from scratch.
struct ModelChild {
    Node* node;
    int z;
    unsigned arrival;
};

std::vector<Node*> modelOrder(std::vector<ModelChild> model) {
    // std::sort does not keep equal elements in order, so children with the same z have to be told
    // apart by arrival.
    std::sort(model.begin(), model.end(), [](const ModelChild& l, const ModelChild& r) {
        return l.z != r.z ? l.z < r.z : l.arrival < r.arrival;
    });
    std::vector<Node*> out;
    for (const ModelChild& c : model) out.push_back(c.node);
    return out;
}

TEST_F(FrameTest, ChildrenStayInDrawingOrderThroughAddsRemovalsAndReorders) {
    Layer* layer = runScene();
    std::mt19937 random(3);
    std::vector<ModelChild> model;
    for (int step = 0; step < 3000; ++step) {
        // Draws 0 to 3 add a child, 4 to 6 remove one, 7 and 8 reorder through the parent and 9
        // through the node. The fixed seed repeats the same sequence each run.
        const int op = static_cast<int>(random() % 10);
        if (op < 4 || model.empty()) {
            Node* n = Node::create();
            const int z = static_cast<int>(random() % 5) - 2;
            layer->addChild(n, z);
            model.push_back({n, z, n->getOrderOfArrival()});
        } else if (op < 7) {
            const size_t at = random() % model.size();
            layer->removeChild(model[at].node);
            model.erase(model.begin() + static_cast<long>(at));
        } else {
            ModelChild& c = model[random() % model.size()];
            c.z = static_cast<int>(random() % 5) - 2;
            if (op == 9) {
                c.node->setLocalZOrder(c.z);
            } else {
                layer->reorderChild(c.node, c.z);
            }
            // Reordering may give the child a new arrival number, so the model reads it back
            // instead of working it out.
            c.arrival = c.node->getOrderOfArrival();
        }
        // Several changes between looks, as a frame's callbacks make them.
        if (step % 7 == 0) {
            ASSERT_EQ(layer->getChildren(), modelOrder(model)) << "step " << step;
        }
    }
    // The last look in the loop was at step 2996, so this covers the three steps after it.
    EXPECT_EQ(layer->getChildren(), modelOrder(model));
    frames(1);
    EXPECT_EQ(layer->getChildren(), modelOrder(model));
}

void expectNear(const Affine& got, const Affine& want, const std::string& what) {
    for (auto [g, w] : {std::pair{got.a, want.a},
                        {got.b, want.b},
                        {got.c, want.c},
                        {got.d, want.d},
                        {got.tx, want.tx},
                        {got.ty, want.ty}}) {
        // A failed ASSERT leaves just this helper; the calling test goes on.
        ASSERT_NEAR(g, w, 1e-3f) << what;
    }
}

// After every change, what the draw used is the transform computed afresh.
TEST_F(FrameTest, CachedTransformsFollowEveryMoveOfANodeOrItsAncestors) {
    Layer* layer = runScene();
    const std::string file = picture(8, 8);
    std::vector<Sprite*> nodes;
    for (int i = 0; i < 12; ++i) {
        Sprite* s = Sprite::create(file);
        // The first three sprites hang on the layer; i / 3 - 1 then puts 3 to 5 under sprite 0, 6
        // to 8 under 1 and 9 to 11 under 2, so moving one of the first three has to reach its
        // children.
        Node* parent = i < 3 ? static_cast<Node*>(layer) : nodes[static_cast<size_t>(i) / 3 - 1];
        parent->addChild(s);
        nodes.push_back(s);
    }
    std::mt19937 random(11);
    auto coordinate = [&] { return static_cast<float>(random() % 400) - 100; };
    for (int step = 0; step < 400; ++step) {
        Sprite* s = nodes[random() % nodes.size()];
        switch (random() % 7) {
            case 0:
                s->setPosition(coordinate(), coordinate());
                break;
            case 1:
                s->setRotation(static_cast<float>(random() % 720) - 360);
                break;
            case 2:
                s->setScale(static_cast<float>(random() % 30) / 10);
                break;
            case 3:
                s->setAnchorPoint({0.25f, 0.75f});
                break;
            case 4:
                s->setVisible(!s->isVisible());
                break;
            case 5:
                s->setPositionX(coordinate());
                break;
            case 6: {
                // Moved under another parent that is no descendant of it.
                Sprite* p = nodes[random() % 3];
                bool below = false;
                // Walks from p up to the root; meeting s on the way, p itself included, means the
                // move would make a loop in the tree.
                for (const Node* a = p; a; a = a->getParent()) below = below || a == s;
                if (!below && s->getParent() != p) {
                    // The parent may hold the last reference, so this one keeps the sprite alive
                    // between the two parents.
                    s->retain();
                    s->removeFromParent();
                    p->addChild(s);
                    s->release();
                }
                break;
            }
        }
        DrawContext ctx;
        ctx.designToScreen = eng::director().designToScreen();
        eng::director().buildDrawList(ctx);
        for (Sprite* n : nodes) {
            bool shown = true;
            for (const Node* a = n; a; a = a->getParent()) shown = shown && a->isVisible();
            // A sprite that is hidden or under a hidden ancestor is skipped: nothing of it is
            // drawn, so its cached transform may be out of date.
            if (!shown || !n->getParent()) continue;
            expectNear(n->drawTransform(), n->nodeToWorldTransform(), "step " + std::to_string(step));
        }
    }
}

TEST_F(FrameTest, ThousandsOfActionsEndingInOneFrameAllStop) {
    Layer* layer = runScene();
    Node* n = Node::create();
    layer->addChild(n);
    // 0.01 s is shorter than a frame of 1/60 s, so all 5000 end in the one frame below.
    for (int i = 0; i < 5000; ++i) n->runAction(DelayTime::create(0.01f));
    EXPECT_EQ(n->getNumberOfRunningActions(), 5000);
    frames(1);
    EXPECT_EQ(n->getNumberOfRunningActions(), 0);
}

TEST_F(FrameTest, AnActionStoppedByAnEarlierOneOfItsNodeDoesNotStep) {
    Layer* layer = runScene();
    Node* n = Node::create();
    layer->addChild(n);
    MoveTo* later = MoveTo::create(1, {100, 0});
    // The call runs first because it was added first. Had the move taken even one step of 1/60 s,
    // x would be about 1.67 and not 0.
    n->runAction(CallFunc::create([&] { n->stopAction(later); }));
    n->runAction(later);
    frames(2);
    EXPECT_EQ(n->getPositionX(), 0);
    EXPECT_EQ(n->getNumberOfRunningActions(), 0);
}

TEST_F(FrameTest, ThousandsOfOneShotSchedulesFireOnceEachAndHonourUnscheduling) {
    Layer* layer = runScene();
    std::vector<int> calls(4000);
    for (int i = 0; i < 4000; ++i) {
        layer->scheduleOnce(
            [&, i](float) {
                ++calls[static_cast<size_t>(i)];
                // Both are due in the same frame, so call 10 removes a neighbour while the due
                // ones are being worked through, and once11 must then not fire.
                if (i == 10) layer->unschedule("once11");
            },
            0, "once" + std::to_string(i));
    }
    frames(3);
    for (int i = 0; i < 4000; ++i) EXPECT_EQ(calls[static_cast<size_t>(i)], i == 11 ? 0 : 1) << i;
    EXPECT_FALSE(layer->isScheduled("once0"));
}

// A node that had no work when the frame began, given an action by a
// scheduled call, steps it in the same frame, as a frame walked per phase does.
TEST_F(FrameTest, AnActionGivenByAScheduledCallStepsInTheSameFrame) {
    Layer* layer = runScene();
    Node* late = nullptr;
    layer->scheduleOnce(
        [&](float) {
            late = Node::create();
            layer->addChild(late);
            // The move lasts two frames, so x is 50 after one step and would still be 0 had the
            // action waited for the next frame.
            late->runAction(MoveTo::create(kFrame * 2, {100, 0}));
        },
        0, "add");
    frames(1);
    ASSERT_TRUE(late);
    EXPECT_NEAR(late->getPositionX(), 50, 1e-3);
}

TEST_F(FrameTest, WarmFramesAllocateNothing) {
    Layer* layer = runScene();
    const std::string file = picture(8, 8);
    std::vector<Sprite*> sprites;
    for (int i = 0; i < 50; ++i) {
        Sprite* s = Sprite::create(file);
        layer->addChild(s, i % 3);
        s->runAction(RepeatForever::create(RotateBy::create(1, 90)));
        sprites.push_back(s);
    }
    int ticks = 0;
    layer->schedule([&](float) { sprites[static_cast<size_t>(ticks++ % 50)]->setPositionX(1); }, 0, "tick");
    // Falls due about 20 times in the 120 measured frames, so interval timers are covered along
    // with per-frame ones.
    layer->schedule([&](float) { ++ticks; }, 0.1f, "slow");
    DrawContext ctx;
    ctx.designToScreen = eng::director().designToScreen();
    // These ten frames let buffers grow to their working size before counting starts; clear()
    // empties the quads but keeps their capacity.
    for (int i = 0; i < 10; ++i) {
        frames(1);
        ctx.quads.clear();
        eng::director().buildDrawList(ctx);
    }
    const long before = g_allocations.load();
    for (int i = 0; i < 120; ++i) {
        frames(1);
        ctx.quads.clear();
        eng::director().buildDrawList(ctx);
    }
    EXPECT_EQ(g_allocations.load() - before, 0);
    // One quad per sprite shows that the measured frames really drew the scene.
    EXPECT_EQ(ctx.quads.size(), 50u);
}

}  // namespace
}  // namespace enginetest
