// The drawer on the left edge and the tool pages of the desk tray.
#include <gmock/gmock.h>

#include <algorithm>
#include <stdexcept>
#include <string>

#include "makeup_fixture.h"

using namespace makeuptest;

namespace {

struct Category {
    const char* name;
    int page;
    eng::Vec2 tool;
    int row;  // in the scene's category table
    int count;
};

const Category kLashes{"eyelashes", 1, {550, 70}, MakeUpScene::Lashes, 9};
const Category kEyeliner{"eyeliner", 1, {200, 70}, MakeUpScene::Eyeliner, 6};
const Category kEyebrow{"eyebrows", 2, {200, 70}, MakeUpScene::Eyebrow, 4};
const Category kBlush{"blush", 2, {500, 110}, MakeUpScene::Blush, 10};
const Category kLips{"lipstick", 3, {220, 110}, MakeUpScene::Lips, 16};
const Category kShadow{"eyeshadow", 3, {500, 100}, MakeUpScene::Shadow, 10};
const Category kHair{"hair", 4, {220, 80}, MakeUpScene::Hair, 10};
const Category kEarrings{"earrings", 4, {550, 80}, MakeUpScene::Earrings, 10};
const Category kAll[] = {kLashes, kEyeliner, kEyebrow, kBlush, kLips, kShadow, kHair, kEarrings};

const std::vector<float> kFive = {730, 630, 530, 430, 330};
const std::vector<float> kFour = {735, 600, 465, 330};
const std::vector<float> kEight = {755, 690, 625, 560, 495, 430, 365, 300};

// Items first .. first + ys.size() - 1 (from 0) stand in the drawer rows; the
// rest of the category is parked.
::testing::AssertionResult showsPage(MakeUpScene* scene, const Category& c, int first,
                                     const std::vector<float>& ys) {
    std::vector<eng::Sprite*>& items = scene->drawers[c.row].items;
    for (int i = 0; i < c.count; ++i) {
        const int row = i - first;
        const bool shown = row >= 0 && row < static_cast<int>(ys.size());
        if (shown) {
            ::testing::AssertionResult at = isAt(items[i], kThumbnailX, ys[row]);
            if (!at) return at << " (" << c.name << ")";
        } else if (!parked(items[i])) {
            return ::testing::AssertionFailure() << items[i]->getName() << " is not parked";
        }
    }
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult allParked(MakeUpScene* scene, const Category& c) {
    return showsPage(scene, c, 0, {});
}

class Drawers : public MakeUpTable {
protected:
    void open(const Category& c) {
        goToPage(c.page);
        tapAndSettle(c.tool);
    }
    // Taps a scroll button and returns the sounds it played.
    std::vector<std::string> scroll(eng::Vec2 button) {
        const size_t mark = eventCount();
        tapAndSettle(button);
        return effectsSince(mark);
    }
    void expectHints(int down, int up) {
        EXPECT_EQ(scene->scrollDownButton->getOpacity(), down);
        EXPECT_EQ(scene->scrollUpButton->getOpacity(), up);
    }
};

const std::vector<std::string> kTouch = {"touch.mp3"};
const std::vector<std::string> kSilent = {};

}  // namespace

TEST_F(Drawers, EachCategoryToolFillsTheDrawerWithItsFirstPage) {
    struct Case {
        Category category;
        std::vector<float> ys;
        int downHint;
    };
    const Case cases[] = {
        {kLashes, kFive, 255},  {kEyeliner, {730, 650, 570, 490, 410, 330}, 100},
        {kEyebrow, kFour, 100}, {kBlush, kFive, 255},
        {kLips, kEight, 255},   {kShadow, kFive, 255},
        {kHair, kFour, 255},    {kEarrings, kFour, 255},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.category.name);
        openFreshScene();
        goToPage(c.category.page);
        const size_t mark = eventCount();
        tapAndSettle(c.category.tool);

        EXPECT_EQ(effectsSince(mark), (std::vector<std::string>{"Crown.mp3"}));
        for (const Category& other : kAll) {
            const bool same = other.row == c.category.row;
            EXPECT_EQ(scene->drawers[other.row].open, same ? 1 : 0) << other.name;
            if (!same) {
                EXPECT_TRUE(allParked(scene, other));
            }
        }
        EXPECT_TRUE(showsPage(scene, c.category, 0, c.ys));
        expectHints(c.downHint, 100);
        EXPECT_TRUE(isAt(scene->drawerPanel, 50, 530));
        EXPECT_TRUE(isAt(scene->scrollDownButton, 40, 235));
        EXPECT_TRUE(isAt(scene->scrollUpButton, 40, 825));
    }
}

TEST_F(Drawers, TheOtherCategoryToolOfAPageEmptiesTheFirst) {
    for (auto [first, second] : {std::pair{kLashes, kEyeliner},
                                 {kEyeliner, kLashes},
                                 {kEyebrow, kBlush},
                                 {kBlush, kEyebrow},
                                 {kLips, kShadow},
                                 {kShadow, kLips},
                                 {kHair, kEarrings},
                                 {kEarrings, kHair}}) {
        SCOPED_TRACE(std::string(first.name) + " then " + second.name);
        openFreshScene();
        open(first);
        tapAndSettle(second.tool);
        EXPECT_EQ(scene->drawers[first.row].open, 0);
        EXPECT_EQ(scene->drawers[second.row].open, 1);
        EXPECT_TRUE(allParked(scene, first));
        EXPECT_TRUE(isAt(scene->drawerPanel, 50, 530));
    }
}

TEST_F(Drawers, TwoPageDrawersScrollToTheSecondPageAndBackWithASoundEveryTime) {
    struct Case {
        Category category;
        std::vector<float> firstPage, secondPage;
    };
    const Case cases[] = {
        {kLashes, kFive, {730, 630, 530, 430}},
        {kBlush, kFive, kFive},
        {kLips, kEight, kEight},
        {kShadow, kFive, kFive},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.category.name);
        openFreshScene();
        open(c.category);
        const int secondFirst = static_cast<int>(c.firstPage.size());

        for (int repeat = 0; repeat < 2; ++repeat) {
            EXPECT_EQ(scroll(kScrollDown), kTouch);
            EXPECT_TRUE(showsPage(scene, c.category, secondFirst, c.secondPage));
            expectHints(100, 255);
        }
        for (int repeat = 0; repeat < 2; ++repeat) {
            EXPECT_EQ(scroll(kScrollUp), kTouch);
            EXPECT_TRUE(showsPage(scene, c.category, 0, c.firstPage));
            expectHints(255, 100);
        }
        EXPECT_EQ(scene->scrollPage, 0);
    }
}

TEST_F(Drawers, ThreePageDrawersStopSilentlyAtBothEnds) {
    for (const Category& c : {kHair, kEarrings}) {
        SCOPED_TRACE(c.name);
        openFreshScene();
        open(c);

        EXPECT_EQ(scroll(kScrollDown), kTouch);
        EXPECT_EQ(scene->scrollPage, 1);
        EXPECT_TRUE(showsPage(scene, c, 4, kFour));
        expectHints(255, 255);

        EXPECT_EQ(scroll(kScrollDown), kTouch);
        EXPECT_EQ(scene->scrollPage, 2);
        EXPECT_TRUE(showsPage(scene, c, 8, {735, 600}));
        expectHints(100, 255);

        EXPECT_EQ(scroll(kScrollDown), kSilent);
        EXPECT_EQ(scene->scrollPage, 2);
        EXPECT_TRUE(showsPage(scene, c, 8, {735, 600}));

        EXPECT_EQ(scroll(kScrollUp), kTouch);
        EXPECT_EQ(scene->scrollPage, 1);
        EXPECT_TRUE(showsPage(scene, c, 4, kFour));
        expectHints(255, 255);

        EXPECT_EQ(scroll(kScrollUp), kTouch);
        EXPECT_EQ(scene->scrollPage, 0);
        EXPECT_TRUE(showsPage(scene, c, 0, kFour));
        expectHints(255, 100);

        EXPECT_EQ(scroll(kScrollUp), kSilent);
        EXPECT_EQ(scene->scrollPage, 0);
        EXPECT_TRUE(showsPage(scene, c, 0, kFour));
    }
}

TEST_F(Drawers, TappingTheEarringsToolAfterScrollingHairStartsFromItsFirstPage) {
    open(kHair);
    scroll(kScrollDown);
    scroll(kScrollDown);
    tapAndSettle(kEarrings.tool);
    EXPECT_EQ(scene->scrollPage, 0);
    EXPECT_EQ(scroll(kScrollDown), kTouch);
    EXPECT_EQ(scene->scrollPage, 1);
    EXPECT_TRUE(showsPage(scene, kEarrings, 4, kFour));
}

TEST_F(Drawers, ScrollButtonsDoNothingForSinglePageDrawers) {
    for (const Category& c : {kEyeliner, kEyebrow}) {
        SCOPED_TRACE(c.name);
        openFreshScene();
        open(c);
        const std::vector<float> ys = c.count == 6 ? std::vector<float>{730, 650, 570, 490, 410, 330} : kFour;
        EXPECT_EQ(scroll(kScrollDown), kSilent);
        EXPECT_EQ(scroll(kScrollUp), kSilent);
        EXPECT_TRUE(showsPage(scene, c, 0, ys));
        EXPECT_EQ(scene->scrollPage, 0);
        expectHints(100, 100);
    }
}

TEST_F(Drawers, TurningThePageClosesTheDrawerAndEmptiesThePageLeft) {
    open(kLips);
    scroll(kScrollDown);
    const size_t mark = eventCount();
    tapAndSettle(kToolsNext, 0.6);
    EXPECT_EQ(effectsSince(mark), (std::vector<std::string>{"Hair clip.mp3"}));
    EXPECT_EQ(scene->drawers[MakeUpScene::Lips].open, 0);
    EXPECT_TRUE(allParked(scene, kLips));
    EXPECT_TRUE(allParked(scene, kShadow));
    EXPECT_TRUE(isAt(scene->drawerPanel, -60, 530));
    EXPECT_TRUE(isAt(scene->scrollDownButton, -40, 235));
    EXPECT_TRUE(isAt(scene->scrollUpButton, -40, 825));

    // Backwards from page 4: the hair drawer empties, its scroll page stays.
    open(kHair);
    scroll(kScrollDown);
    tapAndSettle(kToolsPrev, 0.6);
    EXPECT_EQ(scene->toolPage, 3);
    EXPECT_EQ(scene->drawers[MakeUpScene::Hair].open, 0);
    EXPECT_EQ(scene->scrollPage, 1);
    EXPECT_TRUE(allParked(scene, kHair));
    EXPECT_TRUE(isAt(scene->drawerPanel, -60, 530));
}

TEST_F(Drawers, PageButtonsWalkThroughFourPagesAndStopSilentlyAtTheEnds) {
    eng::Layer* layers[] = {scene->toolLayer1, scene->toolLayer2, scene->toolLayer3, scene->toolLayer4};
    auto expectPage = [&](int page) {
        EXPECT_EQ(scene->toolPage, page);
        EXPECT_EQ(scene->toolPageIndex, page - 1);
        // Earlier pages wait one page width to the left, later ones one to the right.
        for (int k = 0; k < 4; ++k) {
            const int side = (k + 1 > page) - (k + 1 < page);
            EXPECT_TRUE(isAt(layers[k], side * kPageWidth, 0)) << "page " << page;
        }
        EXPECT_EQ(scene->toolsPrevButton->getOpacity(), page == 1 ? 100 : 255);
        EXPECT_EQ(scene->toolsNextButton->getOpacity(), page == 4 ? 100 : 255);
    };
    auto turn = [&](eng::Vec2 button) {
        const size_t mark = eventCount();
        tapAndSettle(button, 0.6);
        return effectsSince(mark);
    };
    const std::vector<std::string> clip = {"Hair clip.mp3"};

    EXPECT_EQ(turn(kToolsPrev), kSilent);
    expectPage(1);
    for (int page = 2; page <= 4; ++page) {
        EXPECT_EQ(turn(kToolsNext), clip);
        expectPage(page);
    }
    EXPECT_EQ(turn(kToolsNext), kSilent);
    expectPage(4);
    for (int page = 3; page >= 1; --page) {
        EXPECT_EQ(turn(kToolsPrev), clip);
        expectPage(page);
    }
    EXPECT_EQ(turn(kToolsPrev), kSilent);
    expectPage(1);
}

TEST_F(Drawers, PageButtonsAreIgnoredWhileASlideRuns) {
    const size_t mark = eventCount();
    tap(kToolsNext);
    runner.wait(0.2);
    tap(kToolsNext);
    tap(kToolsPrev);
    EXPECT_EQ(scene->toolPageIndex, 1);
    EXPECT_EQ(scene->toolPage, 2);
    runner.wait(0.5);
    EXPECT_EQ(effectsSince(mark), (std::vector<std::string>{"Hair clip.mp3"}));
    EXPECT_TRUE(isAt(scene->toolLayer1, -kPageWidth, 0));
    EXPECT_TRUE(isAt(scene->toolLayer2, 0, 0));
    EXPECT_TRUE(isAt(scene->toolLayer3, kPageWidth, 0));

    // Settled: the next tap turns again.
    tapAndSettle(kToolsNext, 0.6);
    EXPECT_EQ(scene->toolPage, 3);
}

TEST_F(Drawers, APageSlidesInHalfASecondWithABackOutOvershoot) {
    runner.down(kToolsNext.x, kToolsNext.y);
    float lowest1 = 0, lowest2 = kPageWidth;
    for (int frame = 0; frame < 28; ++frame) {
        lowest1 = std::min(lowest1, scene->toolLayer1->getPositionX());
        lowest2 = std::min(lowest2, scene->toolLayer2->getPositionX());
        EXPECT_GT(scene->toolLayer2->getNumberOfRunningActions(), 0) << "frame " << frame;
        runner.frames(1);
    }
    runner.frames(4);
    EXPECT_LT(lowest1, -kPageWidth);
    EXPECT_LT(lowest2, 0);
    EXPECT_EQ(scene->toolLayer1->getNumberOfRunningActions(), 0);
    EXPECT_EQ(scene->toolLayer2->getNumberOfRunningActions(), 0);
    EXPECT_TRUE(isAt(scene->toolLayer1, -kPageWidth, 0));
    EXPECT_TRUE(isAt(scene->toolLayer2, 0, 0));
    // The pages not involved stay.
    EXPECT_TRUE(isAt(scene->toolLayer3, kPageWidth, 0));
    EXPECT_EQ(scene->toolLayer3->getNumberOfRunningActions(), 0);
    runner.up(kToolsNext.x, kToolsNext.y);
}

// --- the rows and their ids ---------------------------------------------------

namespace {

constexpr float kTwoSlots[] = {735, 600};
// A one-page row of `count` thumbnails that opens from nothing and plays nothing.
constexpr activity::DrawerRow plainRow(int id, const char* field, int count) {
    return {id,      field,     "blush_small_%d.png",
            count,   kTwoSlots, activity::kSinglePage,
            1,       "none",    "blush_big_%d.png",
            nullptr, -1,        nullptr,
            nullptr, nullptr,   nullptr};
}
constexpr activity::DrawerRow kFirst = plainRow(0, "first", 3);
constexpr activity::DrawerRow kSecond = plainRow(1, "second", 2);
constexpr activity::DrawerRow kInOrder[] = {kFirst, kSecond};
constexpr activity::DrawerRow kSwapped[] = {kSecond, kFirst};

// A scene's table stands in the order of its enum, or the scene does not build.
static_assert(activity::inIdOrder(kInOrder));
static_assert(!activity::inIdOrder(kSwapped));
static_assert(activity::ActivityScene<MakeUpScene>);
static_assert(!activity::ActivityScene<eng::Layer>);

template <class Call>
std::string logicErrorOf(const Call& call) {
    try {
        call();
    } catch (const std::logic_error& e) {
        return e.what();
    }
    return "no error";
}

}  // namespace

// A table out of order, which no scene can have, still finds every row by its
// id; an id no row has, or a row naming a sprite the scene lacks, fails with
// an error instead of reading another row or a null sprite.
TEST_F(MakeUpTable, TheDrawerFindsRowsByTheirIdsAndRefusesWhatNoRowHas) {
    activity::DrawerColumn column(scene, kSwapped, {});
    column.addThumbnails();
    EXPECT_STREQ(column.row(0).field, "first");
    EXPECT_EQ(column[0].items.size(), 3u);
    EXPECT_EQ(column[1].items.size(), 2u);
    EXPECT_THROW(column[2], std::out_of_range);
    EXPECT_THROW(column.row(-1), std::out_of_range);
    EXPECT_THROW(column.fill(MakeUpScene::kCategoryCount), std::out_of_range);
    EXPECT_THAT(logicErrorOf([&] { column.addOpeners([this](int) { return scene; }, 0); }),
                ::testing::HasSubstr("\"none\""));
    EXPECT_THAT(logicErrorOf([&] { column.addPictures(); }), ::testing::HasSubstr("\"secondBig\""));
}
