// Taps and drags anywhere, also while pages slide: the table keeps its
// invariants and every tool finds its way home.
#include <random>
#include <string>

#include "makeup_fixture.h"

using namespace makeuptest;

namespace {

// The scene buttons and the toolbar column leave the scene; everything else
// may be touched.
bool leavesTheScene(eng::Vec2 p) { return p.x > 610 && p.y > 320 && p.y < 900; }

// Adds random gestures to the fixture. The draws share one generator, so an extra draw anywhere
// changes every gesture after it.
class Robustness : public MakeUpTable {
protected:
    // Draws again until the point is allowed. The forbidden strip covers roughly an eighth of the
    // screen, so a few rounds are enough.
    eng::Vec2 somewhere() {
        for (;;) {
            const eng::Vec2 p{coordinate(random) * 768, coordinate(random) * 1024};
            if (!leavesTheScene(p)) return p;
        }
    }
    // Half the gestures start where a tool or button rests, so tools get picked up.
    eng::Vec2 start() {
        static const eng::Vec2 kSpots[] = {{550, 70},  {200, 70},   {500, 110}, {600, 80}, {220, 110},
                                           {500, 100}, {570, 60},   {220, 80},  {550, 80}, kToolsNext,
                                           kToolsPrev, kScrollDown, kScrollUp,  {40, 600}, {40, 730}};
        if (coin(random)) return kSpots[pick(random) % std::size(kSpots)];
        return somewhere();
    }
    void gesture() {
        const eng::Vec2 from = start();
        if (coin(random)) {
            tap(from);
        } else {
            const eng::Vec2 to = somewhere();
            // The last argument runs from 1 to 12; adding 1 keeps it from being 0.
            runner.drag(from.x, from.y, to.x, to.y, 1 + pick(random) % 12);
        }
        runner.frames(pick(random) % 40);  // sometimes well inside a slide
    }

    // The fixed seed repeats the same gestures on every run with the same standard library, so a
    // failure reported at one gesture number can be reproduced.
    std::mt19937 random{20240607};
    std::uniform_real_distribution<float> coordinate{0.0f, 1.0f};
    std::uniform_int_distribution<int> pick{0, 1 << 20};
    std::bernoulli_distribution coin{0.5};
};

}  // namespace

TEST_F(Robustness, RandomTapsAndDragsKeepTheTableConsistent) {
    for (int i = 0; i < 400; ++i) {
        gesture();
        // Comes first and is fatal: if another scene had taken over, the scene pointer used below
        // would no longer be the running one.
        ASSERT_EQ(std::string(runner.runningLayer()->className()), "MakeUpScene") << "gesture " << i;
        ASSERT_EQ(scene->toolPage, scene->toolPageIndex + 1);
        ASSERT_GE(scene->toolPageIndex, 0);
        ASSERT_LE(scene->toolPageIndex, 3);
        ASSERT_GE(scene->scrollPage, 0);
        ASSERT_LE(scene->scrollPage, 2);
        ASSERT_EQ(scene->activeTool, 0) << "a finished touch leaves no tool picked up";
        // open is 0 or 1 for a drawer, so the sum is the number of open drawers.
        const int open = scene->drawers[MakeUpScene::Lashes].open +
                         scene->drawers[MakeUpScene::Eyeliner].open +
                         scene->drawers[MakeUpScene::Eyebrow].open + scene->drawers[MakeUpScene::Blush].open +
                         scene->drawers[MakeUpScene::Lips].open + scene->drawers[MakeUpScene::Shadow].open +
                         scene->drawers[MakeUpScene::Hair].open + scene->drawers[MakeUpScene::Earrings].open;
        ASSERT_LE(open, 1);
    }
    // Lets running slides and returning tools finish, because the checks below compare exact
    // places.
    runner.wait(1.2);

    const struct {
        eng::Node* tool;
        float x, y;
    } homes[] = {
        {scene->blushBrush, 600, 80},  {scene->lipstickTool, 220, 110}, {scene->shadowBrush, 570, 60},
        {scene->eyebrowTool, 200, 70}, {scene->eyelinerTool, 200, 70},  {scene->lashesTool, 550, 70},
        {scene->hairTool, 220, 80},    {scene->earringsTool, 550, 80},  {scene->blushIcon, 500, 110},
        {scene->shadowIcon, 500, 100}, {scene->lipstickIcon, 180, 60}};
    // The homes are relative to the tools' layers, so they hold whichever page the gestures ended
    // on.
    for (const auto& home : homes) EXPECT_TRUE(isAt(home.tool, home.x, home.y));
    EXPECT_TRUE(isAt(scene->lipstickTip, 10000, 10000));
    EXPECT_TRUE(isAt(scene->brushTip, 10000, 10000));
    eng::Layer* layers[] = {scene->toolLayer1, scene->toolLayer2, scene->toolLayer3, scene->toolLayer4};
    for (int k = 0; k < 4; ++k) {
        // Gives -1 for pages before the current one, 0 for the current one and 1 for later ones.
        // On page 3 the layers stand at -750, -750, 0 and 750.
        const int side = (k + 1 > scene->toolPage) - (k + 1 < scene->toolPage);
        EXPECT_TRUE(isAt(layers[k], side * kPageWidth, 0));
    }
    const json nodes = state()["nodes"];
    for (const json& n : nodes) {
        if (n["type"] == "sprite") {
            EXPECT_GE(n["opacity"].get<int>(), 0);
            EXPECT_LE(n["opacity"].get<int>(), 255);
        }
    }
}
