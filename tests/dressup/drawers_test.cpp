// The desk and its six drawers: opening from the icons, the pages and the
// arrows, with their sounds.
#include <algorithm>

#include "dressup_fixture.h"

namespace dressup_test {
namespace {

// Shared checks for the desk tests. They compare the real positions and opacities of the sprites
// with the drawer table of the fixture, so a new drawer or item count is picked up from drawers()
// without a change here.
class DrawerTest : public DressUpTest {
protected:
    // Items first..first+count-1 stand in slots 1.., every other item is parked.
    ::testing::AssertionResult showsItems(const DrawerInfo& d, int first, int count) {
        // Goes through the whole drawer, not just the page, so an item left over from the previous
        // page fails too. For dress with first 5 and count 4, items 5 to 8 must stand at y 735,
        // 600, 465 and 330, and items 1 to 4, 9 and 10 must be parked.
        for (int n = 1; n <= d.count; ++n) {
            // The range is half-open. With first 0 and count 0 no n passes, which is how
            // allParked() asks for an empty column.
            const bool onPage = n >= first && n < first + count;
            ::testing::AssertionResult r =
                at(sprite(itemName(d, n)), onPage ? slot(d.perPage, n - first) : kParked);
            if (!r) return r << " (" << d.name << " item " << n << ")";
        }
        return ::testing::AssertionSuccess();
    }
    ::testing::AssertionResult allParked(const DrawerInfo& d) { return showsItems(d, 0, 0); }
    // The down arrow comes first. An arrow is expected at 255 while there is a page to turn to in
    // its direction and dimmed to 100 at the end.
    void expectArrows(int down, int up) {
        EXPECT_EQ(sprite("scrollDownButton")->getOpacity(), down);
        EXPECT_EQ(sprite("scrollUpButton")->getOpacity(), up);
    }
};

class DressUpIcon : public DrawerTest, public ::testing::WithParamInterface<DrawerInfo> {};

TEST_P(DressUpIcon, OpensItsDrawerOnPageOneWithTheDeskSlidingIn) {
    const DrawerInfo& d = GetParam();
    build();
    // Marked after build(), so that sounds asked for while the room is built do not count.
    const size_t from = mark();
    tap(d.icon);
    EXPECT_EQ(effectsSince(from), std::vector<std::string>{"Bottoms.mp3"});
    for (const DrawerInfo& other : drawers()) {
        // Compared by name because googletest keeps its own copies of the parameters; the address
        // of d is not that of the entry in drawers().
        const bool tapped = std::string(other.name) == d.name;
        EXPECT_EQ(fields()[other.openFlag], tapped ? 1 : 0) << other.openFlag;
        if (!tapped) {
            EXPECT_TRUE(allParked(other));
        }
    }
    EXPECT_EQ(fields()["scrollPage"], 0);
    // Page and arrows are checked before the wait: they must be right as soon as the icon is
    // tapped, while the slide is judged only at its end positions below.
    EXPECT_TRUE(showsItems(d, 1, d.perPage));
    expectArrows(255, 100);

    runner().wait(0.25);
    EXPECT_TRUE(at(sprite("drawerPanel"), {50, 530}));
    EXPECT_TRUE(at(sprite("scrollDownButton"), {40, 235}));
    EXPECT_TRUE(at(sprite("scrollUpButton"), {40, 825}));
}

TEST_P(DressUpIcon, BouncesToSixFifthsAndSettlesAtAUniformScale) {
    const DrawerInfo& d = GetParam();
    build();
    eng::Sprite* icon = sprite(d.iconField);
    ASSERT_NE(icon, nullptr);
    // Only a press is sent, with no release, so the bounce is followed from the moment the finger
    // goes down.
    runner().down(d.icon.x, d.icon.y);
    float largest = 0;
    for (int frame = 0; frame < 15; ++frame) {
        largest = std::max(largest, icon->getScaleX());
        runner().frames(1);
    }
    // The scale is sampled once per frame and the peak may fall between two samples, hence the
    // wide tolerance.
    EXPECT_NEAR(largest, 1.2f, 0.03f);
    EXPECT_FLOAT_EQ(icon->getScaleX(), 1.0f);
    EXPECT_FLOAT_EQ(icon->getScaleY(), 1.0f);
    // A scale of 1 could also be a moment in passing; no running action shows that the bounce is
    // over.
    EXPECT_EQ(icon->getNumberOfRunningActions(), 0);
}

INSTANTIATE_TEST_SUITE_P(Drawers, DressUpIcon, ::testing::ValuesIn(drawers()),
                         [](const auto& p) { return std::string(p.param.name); });

// --- pages ---------------------------------------------------------------------

struct PageStep {
    char arrow;  // 'd' down, 'u' up
    int touchSounds;
    int scrollPage;
    int down, up;      // arrow opacities after the tap
    int first, count;  // items shown
};

// One run through a drawer. The steps build on each other, since each tap starts from the page the
// previous one left.
struct PagingCase {
    const char* drawer;
    int music;
    std::vector<PageStep> steps;
};

// googletest finds this by argument lookup and prints it in failure messages in place of the raw
// bytes of the struct.
void PrintTo(const PagingCase& c, std::ostream* os) { *os << c.drawer << " MUSIC=" << c.music; }

// The dress drawer sounds on every down tap and twice onto its last page; the
// bag and shoe drawers are silent past their ends; the two-page drawers keep
// no page count and sound on every tap.
const std::vector<PageStep> kDressSteps = {
    {'d', 1, 1, 255, 255, 5, 4}, {'d', 2, 2, 100, 255, 9, 2}, {'d', 1, 2, 100, 255, 9, 2},
    {'u', 1, 1, 255, 255, 5, 4}, {'u', 1, 0, 255, 100, 1, 4}, {'u', 0, 0, 255, 100, 1, 4},
};
// Ten items at four a page give 1-4, 5-8 and 9-10, so the last page starts at item 9 and shows
// two.
const std::vector<PageStep> kBagSteps = {
    {'d', 1, 1, 255, 255, 5, 4}, {'d', 1, 2, 100, 255, 9, 2}, {'d', 0, 2, 100, 255, 9, 2},
    {'u', 1, 1, 255, 255, 5, 4}, {'u', 1, 0, 255, 100, 1, 4}, {'u', 0, 0, 255, 100, 1, 4},
};
// With nine shoes the last page holds item 9 alone.
const std::vector<PageStep> kShoeSteps = {
    {'d', 1, 1, 255, 255, 5, 4}, {'d', 1, 2, 100, 255, 9, 1}, {'d', 0, 2, 100, 255, 9, 1},
    {'u', 1, 1, 255, 255, 5, 4}, {'u', 1, 0, 255, 100, 1, 4}, {'u', 0, 0, 255, 100, 1, 4},
};
// Ten items at five a page give 1-5 and 6-10. A second tap in the same direction must leave the
// page as it is, which is why each row stands twice.
const std::vector<PageStep> kTwoPageSteps = {
    {'d', 1, 0, 100, 255, 6, 5},
    {'d', 1, 0, 100, 255, 6, 5},
    {'u', 1, 0, 255, 100, 1, 5},
    {'u', 1, 0, 255, 100, 1, 5},
};

class DressUpPaging : public DrawerTest, public ::testing::WithParamInterface<PagingCase> {};

TEST_P(DressUpPaging, ArrowsTurnThePagesWithTheirSoundsAndEnds) {
    const PagingCase& c = GetParam();
    const DrawerInfo& d = drawerNamed(c.drawer);
    ASSERT_TRUE(runner().set("MUSIC", c.music));
    build();
    openDrawer(d);
    for (size_t i = 0; i < c.steps.size(); ++i) {
        const PageStep& step = c.steps[i];
        SCOPED_TRACE("step " + std::to_string(i + 1) + " " + step.arrow);
        // A fresh mark for every step keeps the sounds of one tap apart from those of the others
        // and from the icon's sound.
        const size_t from = mark();
        tap(step.arrow == 'd' ? kDownArrow : kUpArrow);
        // Builds the list by repetition: a touchSounds of 2 gives two entries, and with MUSIC 0
        // the list is empty, so the same steps serve the silent runs.
        const std::vector<std::string> sounds(c.music == 1 ? step.touchSounds : 0, "touch.mp3");
        EXPECT_EQ(effectsSince(from), sounds);
        EXPECT_EQ(fields()["scrollPage"], step.scrollPage);
        expectArrows(step.down, step.up);
        EXPECT_TRUE(showsItems(d, step.first, step.count));
        EXPECT_EQ(fields()[d.openFlag], 1);
    }
}

// The suffix keeps the names unique, as googletest requires: dress with MUSIC 1 becomes "dress"
// and with MUSIC 0 "dress_silent".
INSTANTIATE_TEST_SUITE_P(
    Drawers, DressUpPaging,
    ::testing::Values(PagingCase{"dress", 1, kDressSteps}, PagingCase{"dress", 0, kDressSteps},
                      PagingCase{"bag", 1, kBagSteps}, PagingCase{"shoe", 1, kShoeSteps},
                      PagingCase{"shoe", 0, kShoeSteps}, PagingCase{"necklace", 1, kTwoPageSteps},
                      PagingCase{"bracelet", 1, kTwoPageSteps}, PagingCase{"glasses", 1, kTwoPageSteps},
                      PagingCase{"glasses", 0, kTwoPageSteps}),
    [](const auto& p) { return std::string(p.param.drawer) + (p.param.music ? "" : "_silent"); });

using DressUpDesk = DrawerTest;

TEST_F(DressUpDesk, ArrowsDoNothingBeforeAnyDrawerIsOpen) {
    build();
    const size_t from = mark();
    // The taps go where the arrows stand once the desk is in. Here the arrows still wait at x -40,
    // off the screen.
    tap(kDownArrow);
    tap(kUpArrow);
    // Gives a slide that was started by mistake the time to show in the positions below.
    runner().wait(0.2);
    EXPECT_TRUE(effectsSince(from).empty());
    EXPECT_EQ(fields()["scrollPage"], 0);
    EXPECT_TRUE(at(sprite("drawerPanel"), {-60, 530}));
    EXPECT_TRUE(at(sprite("scrollDownButton"), {-40, 235}));
    expectArrows(255, 100);
    for (const DrawerInfo& d : drawers()) EXPECT_TRUE(allParked(d));
}

TEST_F(DressUpDesk, AnotherIconStartsItsDrawerOnPageOneAndEmptiesTheLast) {
    build();
    openDrawer(drawerNamed("dress"));
    tap(kDownArrow);
    tap(kDownArrow);
    // Page index 2 is the last dress page, so the reset to 0 is a real change and items 9 and 10
    // are the ones that must be cleared away.
    ASSERT_EQ(fields()["scrollPage"], 2);
    openDrawer(drawerNamed("bag"));
    EXPECT_EQ(fields()["scrollPage"], 0);
    EXPECT_EQ(fields()["dressOpen"], 0);
    EXPECT_EQ(fields()["bagOpen"], 1);
    expectArrows(255, 100);
    EXPECT_TRUE(allParked(drawerNamed("dress")));
    EXPECT_TRUE(showsItems(drawerNamed("bag"), 1, 4));
    // The bag's first page really is its first: up is a silent end.
    const size_t from = mark();
    tap(kUpArrow);
    EXPECT_TRUE(effectsSince(from).empty());
    EXPECT_EQ(fields()["scrollPage"], 0);
}

TEST_F(DressUpDesk, TheOpenDrawersIconTakesItBackToPageOne) {
    build();
    const DrawerInfo& necklace = drawerNamed("necklace");
    openDrawer(necklace);
    tap(kDownArrow);
    // An ASSERT, because the return to page one proves nothing unless the drawer has really left
    // it.
    ASSERT_TRUE(showsItems(necklace, 6, 5));
    const size_t from = mark();
    openDrawer(necklace);
    EXPECT_EQ(effectsSince(from), std::vector<std::string>{"Bottoms.mp3"});
    EXPECT_TRUE(showsItems(necklace, 1, 5));
    expectArrows(255, 100);
    EXPECT_EQ(fields()["necklaceOpen"], 1);
}

TEST_F(DressUpDesk, DeskOutSlidesTheDeskAndArrowsBackLeavingPageAndArrowsAlone) {
    dressup_view* v = build();
    ASSERT_NE(v, nullptr);
    openDrawer(drawerNamed("shoe"));
    tap(kDownArrow);
    // Called on the view directly, from the middle shoe page, where both arrows are at 255. A
    // reset of page or arrows by desk_out() would therefore be seen.
    v->desk_out();
    runner().wait(0.2);
    EXPECT_TRUE(at(sprite("drawerPanel"), {-60, 530}));
    EXPECT_TRUE(at(sprite("scrollDownButton"), {-40, 235}));
    EXPECT_TRUE(at(sprite("scrollUpButton"), {-40, 825}));
    EXPECT_EQ(fields()["scrollPage"], 1);
    expectArrows(255, 255);
    v->desk_in();
    // Read before the wait: desk_in() resets the page and the arrows at once, and only the slide
    // takes time.
    EXPECT_EQ(fields()["scrollPage"], 0);
    expectArrows(255, 100);
    runner().wait(0.2);
    EXPECT_TRUE(at(sprite("drawerPanel"), {50, 530}));
}

}  // namespace
}  // namespace dressup_test
