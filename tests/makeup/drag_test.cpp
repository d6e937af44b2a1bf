// The painting tools: picked up by a tap, dragged over the face to paint the
// chosen picture in, and gliding home when the finger lifts.
#include <cmath>

#include "makeup_fixture.h"

using namespace makeuptest;

namespace {

struct Painting {
    const char* tool;
    int activeTool;
    int page;
    eng::Vec2 home;
    eng::Vec2 drawerTool;  // the tap that opens the category's drawer
    float thumbnailY;      // item 2 of the drawer's first page
    eng::Sprite* MakeUpScene::*picture;
    float pathY, pathFromX, pathToX;  // where the finger runs to paint
    std::vector<std::string> completionSounds;
    size_t completionBursts;
};

const std::vector<Painting>& paintings() {
    static const std::vector<Painting> cases = {
        {"blush brush",
         1,
         2,
         {600, 80},
         {500, 110},
         630,
         &MakeUpScene::blushBig,
         451,
         260,
         500,
         {"Blush.mp3"},
         2},
        {"lipstick",
         2,
         3,
         {220, 110},
         {220, 110},
         690,
         &MakeUpScene::lipsBig,
         332,
         330,
         430,
         {"Necklace.mp3"},
         1},
        {"eyeshadow brush",
         3,
         3,
         {570, 60},
         {500, 100},
         630,
         &MakeUpScene::shadowBig,
         515,
         350,
         510,
         {"Eyelash.mp3"},
         1},
        {"eyebrow pencil", 4, 2, {200, 70}, {200, 70}, 600, &MakeUpScene::eyebrowBig, 563, 330, 530, {}, 0},
        {"eyeliner pencil", 5, 1, {200, 70}, {200, 70}, 650, &MakeUpScene::eyelinerBig, 507, 330, 520, {}, 0},
    };
    return cases;
}

class Painter : public MakeUpTable {
protected:
    void chooseSecondItem(const Painting& p) {
        goToPage(p.page);
        tapAndSettle(p.drawerTool);
        tapAndSettle({kThumbnailX, p.thumbnailY});
        ASSERT_EQ((scene->*p.picture)->getOpacity(), 0);
    }
    void pickUp(const Painting& p) {
        runner.down(p.home.x, p.home.y);
        ASSERT_EQ(scene->activeTool, p.activeTool);
    }
    // The i-th move of a finger sweeping back and forth along the path.
    eng::Vec2 pathPoint(const Painting& p, int i) const {
        const int k = i % 20, leg = k < 10 ? k : 19 - k;
        return {p.pathFromX + (p.pathToX - p.pathFromX) * leg / 9.0f, p.pathY};
    }
    void paintMoves(const Painting& p, int from, int to) {
        for (int i = from; i <= to; ++i) {
            const eng::Vec2 at = pathPoint(p, i);
            runner.move(at.x, at.y);
        }
    }
    eng::Node* tool(int activeTool) const {
        switch (activeTool) {
            case 1:
                return scene->blushBrush;
            case 2:
                return scene->lipstickTool;
            case 3:
                return scene->shadowBrush;
            case 4:
                return scene->eyebrowTool;
            default:
                return scene->eyelinerTool;
        }
    }
};

}  // namespace

TEST_F(Painter, EachToolPaintsItsPictureInStepsOfThreeToTheEffectAt246And255) {
    for (const Painting& p : paintings()) {
        SCOPED_TRACE(p.tool);
        openFreshScene();
        chooseSecondItem(p);
        const size_t mark = eventCount();
        pickUp(p);
        const eng::Sprite* picture = scene->*p.picture;

        paintMoves(p, 1, 40);
        EXPECT_EQ(picture->getOpacity(), 120);
        paintMoves(p, 41, 81);
        EXPECT_EQ(picture->getOpacity(), 243);
        EXPECT_EQ(effectsSince(mark), (std::vector<std::string>{"Crown.mp3"}));

        paintMoves(p, 82, 82);
        EXPECT_EQ(picture->getOpacity(), 246);
        std::vector<std::string> expected = {"Crown.mp3"};
        expected.insert(expected.end(), p.completionSounds.begin(), p.completionSounds.end());
        EXPECT_EQ(effectsSince(mark), expected);
        EXPECT_EQ(emitters(state()).size(), p.completionBursts);

        paintMoves(p, 83, 84);
        EXPECT_EQ(picture->getOpacity(), 255);
        EXPECT_EQ(effectsSince(mark), expected);
        runner.up(pathPoint(p, 84).x, p.pathY);
        EXPECT_EQ(scene->activeTool, 0);
    }
}

TEST_F(Painter, PaintingBeforeAnyChoicePaintsThePictureLoadedAtCreation) {
    struct Case {
        int painting;
        const char* file;
    };
    for (const Case& c : {Case{0, "blush_big_1.png"},
                          {1, "lips_big_1.png"},
                          {2, "shadow_big_1.png"},
                          {3, "eyebrow_big_1.png"}}) {
        const Painting& p = paintings()[c.painting];
        SCOPED_TRACE(p.tool);
        openFreshScene();
        goToPage(p.page);
        pickUp(p);
        paintMoves(p, 1, 3);
        EXPECT_EQ((scene->*p.picture)->getOpacity(), 9);
        EXPECT_EQ((scene->*p.picture)->getPictureFile(), c.file);
        runner.up(pathPoint(p, 3).x, p.pathY);
    }
    EXPECT_EQ(FLAG_BLUSH + FLAG_LIPS + FLAG_EYESHADOW + FLAG_EYEBROW, 0);
}

TEST_F(Painter, TheUnchosenEyelinerStaysFullWithNoEffect) {
    const Painting& p = paintings()[4];
    const size_t mark = eventCount();
    pickUp(p);
    for (int i = 1; i <= 5; ++i) {
        paintMoves(p, i, i);
        EXPECT_EQ(scene->eyelinerBig->getOpacity(), 255);
    }
    EXPECT_EQ(effectsSince(mark), (std::vector<std::string>{"Crown.mp3"}));
    EXPECT_EQ(scene->eyelinerBig->getPictureFile(), "eyeline_big_1.png");
}

TEST_F(Painter, TheBaseEyebrowsDimWhilePaintingAndGoWhenTheNewOnesAreFull) {
    const Painting& p = paintings()[3];
    chooseSecondItem(p);
    pickUp(p);
    EXPECT_EQ(scene->baseEyebrowSprite->getOpacity(), 255);
    paintMoves(p, 1, 1);
    EXPECT_EQ(scene->baseEyebrowSprite->getOpacity(), 100);
    paintMoves(p, 2, 82);
    EXPECT_EQ(scene->baseEyebrowSprite->getOpacity(), 100);
    EXPECT_EQ(scene->eyebrowBig->getOpacity(), 246);
    paintMoves(p, 83, 83);
    EXPECT_EQ(scene->eyebrowBig->getOpacity(), 255);
    EXPECT_EQ(scene->baseEyebrowSprite->getOpacity(), 0);
    paintMoves(p, 84, 84);
    EXPECT_EQ(scene->baseEyebrowSprite->getOpacity(), 0);
}

TEST_F(Painter, AToolAwayFromTheFaceFollowsTheFingerButPaintsNothing) {
    const Painting& p = paintings()[1];
    goToPage(p.page);
    pickUp(p);
    for (float x : {600.0f, 620.0f, 640.0f}) runner.move(x, 700);
    EXPECT_TRUE(isAt(scene->lipstickTool, 640, 700));
    EXPECT_TRUE(isAt(scene->lipstickTip, 640, 754));
    EXPECT_EQ(scene->lipsBig->getOpacity(), 0);
    runner.up(640, 700);
}

TEST_F(Painter, TipMarkersSitAboveAndLeftOfTheFinger) {
    const Painting& brush = paintings()[2];
    goToPage(brush.page);
    pickUp(brush);
    runner.move(500, 300);
    EXPECT_TRUE(isAt(scene->shadowBrush, 500, 300));
    EXPECT_TRUE(isAt(scene->brushTip, 450, 330));
    EXPECT_TRUE(isAt(scene->lipstickTip, 10000, 10000));
    runner.up(500, 300);
    EXPECT_TRUE(isAt(scene->brushTip, 10000, 10000));
}

TEST_F(Painter, ReleasingKeepsTheReachedOpacityAndTheToolGlidesHomeWithSineIn) {
    const Painting& p = paintings()[1];
    chooseSecondItem(p);
    pickUp(p);
    paintMoves(p, 1, 10);
    const eng::Vec2 released = pathPoint(p, 10);
    ASSERT_TRUE(isAt(scene->lipstickTool, released.x, released.y));
    const size_t mark = eventCount();
    runner.up(released.x, released.y);
    EXPECT_EQ(logsSince(mark), (std::vector<std::string>{"X==>430.000000,Y==332.000000"}));
    EXPECT_EQ(scene->activeTool, 0);
    EXPECT_EQ(scene->lipsBig->getOpacity(), 30);
    EXPECT_TRUE(isAt(scene->lipstickTip, 10000, 10000));

    // Sine-in starts slowly: at half time well under half the way.
    runner.frames(29);
    const float travelled = (released.x - scene->lipstickTool->getPositionX()) / (released.x - 220);
    EXPECT_GT(travelled, 0.2f);
    EXPECT_LT(travelled, 0.4f);
    runner.frames(32);
    EXPECT_TRUE(isAt(scene->lipstickTool, 220, 110));
    EXPECT_EQ(scene->lipstickTool->getNumberOfRunningActions(), 0);

    // Picked up again, the painting goes on from where it stopped.
    pickUp(p);
    paintMoves(p, 11, 15);
    EXPECT_EQ(scene->lipsBig->getOpacity(), 45);
    runner.up(400, 332);
}

TEST_F(Painter, MovesAndEndsAreLoggedAndATouchWithoutAToolOnlyLogs) {
    const size_t mark = eventCount();
    runner.down(kNowhere.x, kNowhere.y);
    runner.move(412.4f, 633.6f);
    runner.up(412.4f, 633.6f);
    const std::vector<std::string> logs = logsSince(mark);
    ASSERT_EQ(logs.size(), 2u);
    EXPECT_EQ(logs[0], "412 634");
    EXPECT_EQ(logs[1].rfind("X==>412.", 0), 0u) << logs[1];
    EXPECT_NE(logs[1].find(",Y==633."), std::string::npos) << logs[1];
    EXPECT_TRUE(effectsSince(mark).empty());
    EXPECT_TRUE(isAt(scene->eyelinerTool, 200, 70));
    EXPECT_EQ(scene->eyelinerTool->getNumberOfRunningActions(), 0);
}

TEST_F(Painter, ACancelledTouchSendsTheToolHomeAndTheNextTouchPaintsNothing) {
    const Painting& p = paintings()[1];
    goToPage(p.page);
    pickUp(p);
    runner.move(400, 332);
    const int painted = scene->lipsBig->getOpacity();
    runner.cancel(400, 332);
    EXPECT_EQ(scene->activeTool, 0);
    EXPECT_TRUE(isAt(scene->lipstickTip, 10000, 10000));

    // The next touch starts on nothing: it neither drags the lipstick nor paints.
    runner.down(kNowhere.x, kNowhere.y);
    runner.move(380, 332);
    EXPECT_EQ(scene->lipsBig->getOpacity(), painted);
    runner.up(380, 332);
    runner.wait(1.1);
    EXPECT_TRUE(isAt(scene->lipstickTool, 220, 110));
}

TEST_F(Painter, AToolCaughtOnItsWayHomeFollowsTheFinger) {
    const Painting& p = paintings()[1];
    goToPage(p.page);
    pickUp(p);
    runner.move(400, 700);
    runner.up(400, 700);
    runner.wait(0.5);
    const eng::Vec2 caught = scene->lipstickTool->getPosition();
    runner.down(caught.x, caught.y);
    ASSERT_EQ(scene->activeTool, 2);
    runner.move(300, 800);
    runner.frames(3);
    EXPECT_TRUE(isAt(scene->lipstickTool, 300, 800));
    runner.up(300, 800);
    runner.wait(1.1);
    EXPECT_TRUE(isAt(scene->lipstickTool, 220, 110));
}

// One finger owns the held tool: a second finger's tap, its moves and its end
// leave it with the first, which still paints and puts it back.
TEST_F(Painter, ASecondFingerNeitherMovesNorReleasesTheHeldTool) {
    const Painting& p = paintings()[1];
    goToPage(p.page);
    runner.down(p.home.x, p.home.y, 0);
    runner.move(400, 332, 0);
    runner.down(kNowhere.x, kNowhere.y, 1);
    runner.move(600, 600, 1);
    EXPECT_TRUE(isAt(scene->lipstickTool, 400, 332));
    runner.up(600, 600, 1);
    EXPECT_EQ(scene->activeTool, 2);
    EXPECT_TRUE(isAt(scene->lipstickTool, 400, 332));

    const int before = scene->lipsBig->getOpacity();
    runner.move(410, 332, 0);
    EXPECT_EQ(scene->lipsBig->getOpacity(), before + 3);
    runner.up(410, 332, 0);
    EXPECT_EQ(scene->activeTool, 0);
    runner.wait(1.1);
    EXPECT_TRUE(isAt(scene->lipstickTool, 220, 110));
}

// A second finger still presses buttons, but cannot take another tool away
// from the first.
TEST_F(Painter, ASecondFingerOnAnotherToolOpensItsDrawerButLeavesTheHeldTool) {
    const Painting& p = paintings()[1];
    goToPage(p.page);
    runner.down(p.home.x, p.home.y, 0);
    runner.move(400, 332, 0);
    runner.tap(570, 60, 1);  // the eyeshadow brush
    EXPECT_EQ(scene->activeTool, 2);
    runner.tap(500, 100, 1);  // the eyeshadow icon
    EXPECT_EQ(scene->drawers[MakeUpScene::Shadow].open, 1);
    EXPECT_EQ(scene->activeTool, 2);
    runner.move(420, 340, 0);
    EXPECT_TRUE(isAt(scene->lipstickTool, 420, 340));
}
