// Touches anywhere, in any order, with several fingers and cancels: the scene
// keeps working and keeps its nodes.
#include <map>
#include <random>

#include "tests/spa/spa_fixture.h"

namespace spatest {
namespace {

// Nodes of the scene that are not short-lived star bursts.
size_t lastingNodes(const Json& dump) {
    size_t n = 0;
    for (const Json& node : dump.at("nodes")) {
        n += !(node.contains("plist") && node.at("plist") == "Clean Stars.plist");
    }
    return n;
}

TEST_F(SpaScene, RandomTouchesWithThreeFingersLeaveAWorkingScene) {
    // Keep the scene: the forward, reset and home buttons would leave it.
    auto leavesTheScene = [](float x, float y) { return y > 700 && (x > 560 || x < 140); };
    const size_t nodesAtStart = lastingNodes(dump());

    std::mt19937 random(7);
    std::uniform_real_distribution<float> coordX(-20, 788), coordY(-20, 1044);
    std::uniform_int_distribution<int> finger(0, 2), action(0, 9);
    std::map<int, bool> isDown;
    for (int step = 0; step < 4000; ++step) {
        const int f = finger(random);
        float x = coordX(random), y = coordY(random);
        if (leavesTheScene(x, y)) y -= 400;
        const int a = action(random);
        if (!isDown[f]) {
            runner->down(x, y, f);
            isDown[f] = true;
        } else if (a < 7) {
            runner->move(x, y, f);
        } else if (a < 9) {
            runner->up(x, y, f);
            isDown[f] = false;
        } else {
            runner->cancel(x, y, f);
            isDown[f] = false;
        }
        ASSERT_GE(spa->activeTool, 0);
        ASSERT_LE(spa->activeTool, 16);
        ASSERT_GE(spa->phaseStep, 0);
        ASSERT_LE(spa->phaseStep, 4);
        ASSERT_GE(spa->phase, 1);
        ASSERT_LE(spa->phase, 5);
        if (step % 500 == 0) {
            ASSERT_EQ(runner->runningLayer(), spa);
        }
    }
    for (auto& [f, down] : isDown) {
        if (down) runner->up(400, 300, f);
    }
    runner->wait(3);
    EXPECT_EQ(runner->runningLayer(), spa);
    EXPECT_EQ(lastingNodes(dump()), nodesAtStart);

    // Still plays: phase 1's tools brought back to the desk, the face lathered.
    while (spa->phaseStep > 0) tap(kPhaseBack);
    tap(kPhaseForward);
    tap(kPhaseBack);
    settle();
    down(kSoap);
    EXPECT_EQ(spa->activeTool, 1);
    rub({330, 470}, {440, 580}, 51);
    EXPECT_EQ(spa->soapMask->getOpacity(), 255);
    up({330, 470});
    EXPECT_EQ(spa->activeTool, 0);
}

}  // namespace
}  // namespace spatest
