// The room's buttons and the toolbar, the touch-move log, and taps in any
// order and any number that never break the room.
#include <climits>
#include <random>

#include "dressup_fixture.h"
#include "game/globals.h"
#include "platform/engine/engine_context.h"

namespace dressup_test {
namespace {

using DressUpButtons = DressUpTest;

class DressUpBack : public DressUpTest, public ::testing::WithParamInterface<int> {};

TEST_P(DressUpBack, GoesStraightBackToTheMakeupTableThroughAFade) {
    // The parameter is the MUSIC value: with 1 the tap must play one effect, with 0 none, and
    // everything else must be the same.
    const int music = GetParam();
    ASSERT_TRUE(runner().set("MUSIC", music));
    ASSERT_TRUE(runner().set("levelNo", 2));
    dressup_view* v = build();
    openDrawer(drawerNamed("dress"));
    tap(slot(4, 2));  // dress 3
    // Taken after the dress was picked, so the sounds of the drawer and the slot do not count as
    // the back button's.
    const size_t from = mark();
    tap(kBackButton);

    EXPECT_EQ(effectsSince(from),
              music == 1 ? std::vector<std::string>{"Purse.mp3"} : std::vector<std::string>{});
    const std::vector<json> scenes = eventsSince(from, "scene");
    ASSERT_EQ(scenes.size(), 1u);
    EXPECT_EQ(scenes[0].at("op"), "replace");
    EXPECT_EQ(scenes[0].at("to"), "MakeUpScene");
    EXPECT_DOUBLE_EQ(scenes[0].at("fade").get<double>(), 1.5);
    // Leaving must not change the level number set above.
    EXPECT_EQ(levelNo, 2);
    // The room being left keeps what the figure wears.
    ASSERT_EQ(view(), v);
    // The fade is still under way, so the old room is the one looked at: its drawer is still open
    // and dress 3 is still on.
    EXPECT_EQ(fields()["dressOpen"], 1);
    EXPECT_EQ(sprite("dressBig")->getPictureFile(), "big_dress_3.png");
    // Outlasts the 1.5 second fade, after which the running layer is the new scene's.
    runner().wait(1.6);
    ASSERT_NE(runner().runningLayer(), nullptr);
    EXPECT_STREQ(runner().runningLayer()->className(), "MakeUpScene");
}

INSTANTIATE_TEST_SUITE_P(Music, DressUpBack, ::testing::Values(1, 0),
                         [](const auto& p) { return p.param ? std::string("SoundOn") : "SoundOff"; });

TEST_F(DressUpButtons, TwoFingersOnTheBackButtonInOneFrameStillEndAtTheMakeupTable) {
    build();
    // Both touches are queued before a frame runs, so the second arrives before the first one's
    // scene change can finish. Only the final scene is checked, not how many changes were asked
    // for.
    eng::director().queueTouchDesign(eng::TouchPhase::Began, 0, kBackButton);
    eng::director().queueTouchDesign(eng::TouchPhase::Began, 1, {kBackButton.x + 10, kBackButton.y});
    runner().frames(1);
    runner().wait(1.7);
    ASSERT_NE(runner().runningLayer(), nullptr);
    EXPECT_STREQ(runner().runningLayer()->className(), "MakeUpScene");
}

TEST_F(DressUpButtons, MoreButtonWobblesAndShowsTheChartboostInterstitialSilently) {
    build();
    openDrawer(drawerNamed("bag"));
    const auto before = fields();
    eng::Sprite* more = sprite("moreButton");
    // The button may already be running actions of its own, so the tap is measured against this
    // count and not against zero.
    const int running = more->getNumberOfRunningActions();
    const size_t from = mark();
    // Pressed and lifted separately to show that the wobble starts when the touch begins, not when
    // it ends.
    runner().down(kMoreButton.x, kMoreButton.y);
    EXPECT_EQ(more->getNumberOfRunningActions(), running + 1);
    runner().up(kMoreButton.x, kMoreButton.y);
    const std::vector<json> ads = eventsSince(from, "ad");
    ASSERT_EQ(ads.size(), 1u);
    EXPECT_EQ(ads[0].at("call"), "showChartboostInterstitial");
    EXPECT_TRUE(effectsSince(from).empty());
    EXPECT_EQ(fields(), before);
    runner().wait(0.7);
    EXPECT_EQ(more->getNumberOfRunningActions(), running) << "the tap wobble ends after six steps";
}

TEST_F(DressUpButtons, DimmedForwardArrowReactsToNothing) {
    build();
    openDrawer(drawerNamed("necklace"));
    const auto before = fields();
    const size_t from = mark();
    tap(kForwardButton);
    runner().wait(0.2);
    // An unchanged mark means that nothing at all was added to the event log, which covers kinds
    // of event not named here.
    EXPECT_EQ(mark(), from) << "no sound, ad, log or scene change";
    EXPECT_EQ(fields(), before);
    EXPECT_EQ(sprite("forwardButton")->getOpacity(), 100);
    EXPECT_EQ(sprite("forwardButton")->getNumberOfRunningActions(), 0);
    EXPECT_STREQ(runner().runningLayer()->className(), "dressup_view");
}

TEST_F(DressUpButtons, ATapAnywhereFoldsAnUnfoldedToolbarSilently) {
    build();
    tap(kToolbarMenu);
    ASSERT_EQ(fields()["toolbarClosed"], 0);
    // The closed flag flips at once, but the unfolding gets time to run before the mark, so that
    // only the folding tap is measured.
    runner().wait(0.6);
    const size_t from = mark();
    tap(kEmptySpot);
    EXPECT_EQ(fields()["toolbarClosed"], 1);
    EXPECT_TRUE(effectsSince(from).empty());
    // Folding also disables the reset item, so a folded toolbar cannot rebuild the room by a stray
    // tap.
    EXPECT_FALSE(view()->resetItem->isEnabled());
}

// Folding does not use up the touch: the same tap goes on to the drawer icon beneath it. The
// single sound is the drawer's, as folding is silent.
TEST_F(DressUpButtons, TheFoldingTapStillOpensTheIconItLandsOn) {
    build();
    tap(kToolbarMenu);
    runner().wait(0.6);
    ASSERT_EQ(fields()["toolbarClosed"], 0);
    const size_t from = mark();
    tap(drawerNamed("glasses").icon);
    EXPECT_EQ(fields()["toolbarClosed"], 1);
    EXPECT_EQ(fields()["glassesOpen"], 1);
    EXPECT_EQ(effectsSince(from), std::vector<std::string>{"Bottoms.mp3"});
}

TEST_F(DressUpButtons, ResetRebuildsTheRoomInDressOneWithTheSameFace) {
    // The makeup choices live in globals and so survive the rebuild, while the clothes belong to
    // the room and go back to their starting state.
    ASSERT_TRUE(runner().set("FLAG_LIPS", 5));
    ASSERT_TRUE(runner().set("FLAG_HAIR", 3));
    dressup_view* old = build();
    openDrawer(drawerNamed("dress"));
    tap(slot(4, 3));  // dress 4
    openDrawer(drawerNamed("bag"));
    tap(slot(4, 0));  // bag 1
    tap(kToolbarMenu);
    // The toolbar is unfolded first because its reset item is disabled while folded.
    runner().wait(0.6);
    const size_t from = mark();
    tap(kToolbarReset);
    const std::vector<json> scenes = eventsSince(from, "scene");
    ASSERT_EQ(scenes.size(), 1u);
    EXPECT_EQ(scenes[0].at("to"), "dressup_view");
    EXPECT_DOUBLE_EQ(scenes[0].at("fade").get<double>(), 1.5);
    runner().wait(1.6);
    ASSERT_NE(view(), nullptr);
    // Only the address is compared; the old room is not used after the change of scene.
    EXPECT_NE(view(), old);
    EXPECT_EQ(sprite("dressBig")->getPictureFile(), "big_dress_1.png");
    for (const char* worn : {"bagBig", "shoeBig", "necklaceBig", "braceletBig", "glassesBig"}) {
        // Pieces not worn keep their sprites and are hidden by opacity 0.
        EXPECT_EQ(sprite(worn)->getOpacity(), 0) << worn;
    }
    EXPECT_EQ(sprite("lipsBig")->getPictureFile(), "Du_lips_5.png");
    EXPECT_EQ(sprite("lipsBig")->getOpacity(), 255);
    EXPECT_EQ(sprite("hairBig")->getPictureFile(), "Du_hair_3.png");
    EXPECT_EQ(fields()["bagOpen"], 0);
    EXPECT_EQ(fields()["toolbarClosed"], 1);
}

TEST_F(DressUpButtons, TouchMovesAreLoggedAndTouchEndsDoNothing) {
    build();
    const size_t from = mark();
    // Two even steps from (300, 500) to (320, 520) give moves at (310, 510) and (320, 520). Each
    // number is padded to three places, so the second finger's move to (5, 7) reads "  5   7".
    // Presses and lifts add no line.
    runner().drag(300, 500, 320, 520, 2);
    runner().down(100, 500, 1);
    runner().move(5, 7, 1);
    runner().up(5, 7, 1);
    EXPECT_EQ(logsSince(from), (std::vector<std::string>{"310 510", "320 520", "  5   7"}));
    EXPECT_TRUE(effectsSince(from).empty());
}

// --- anything goes ---------------------------------------------------------------

::testing::AssertionResult roomIsConsistent(const std::map<std::string, int>& f) {
    // Opening one drawer has to close the others, so a count of 0 or 1 passes and 2 fails. A flag
    // name absent from the map makes at() throw.
    int open = 0;
    for (const DrawerInfo& d : drawers()) open += f.at(d.openFlag) == 1 ? 1 : 0;
    if (open > 1) return ::testing::AssertionFailure() << open << " drawers open at once";
    const int page = f.at("scrollPage");
    if (page < 0 || page > 2) return ::testing::AssertionFailure() << "scrollPage " << page;
    return ::testing::AssertionSuccess();
}

TEST_F(DressUpButtons, ManyFingersTappingAndDraggingEverywhereNeverBreakTheRoom) {
    // The seed is fixed so that a failure at action i can be run again with the same standard
    // library.
    build();
    std::mt19937 random(20240607);
    std::uniform_real_distribution<float> x(-60, 830), y(-60, 1090);
    std::uniform_int_distribution<int> finger(0, 2), kind(0, 3);
    // Stay clear of the back button and the toolbar column: both leave the room.
    auto pick = [&] {
        for (;;) {
            const eng::Vec2 p{x(random), y(random)};
            // Draws again until the point is outside the corner: (650, 400) is refused, (650, 300)
            // and (500, 900) are kept. Only the ends of a drag are picked this way; its path
            // between them may cross the corner.
            if (!(p.x > 600 && p.y > 320)) return p;
        }
    };
    for (int i = 0; i < 600; ++i) {
        const eng::Vec2 p = pick();
        const int f = finger(random);
        switch (kind(random)) {
            case 0:
                runner().tap(p.x, p.y, f);
                break;
            case 1: {
                const eng::Vec2 q = pick();
                runner().drag(p.x, p.y, q.x, q.y, 3, f);
                break;
            }
            // Presses and lifts are drawn independently, so a finger can go down twice in a row or
            // be lifted without having been pressed. The room must bear both.
            case 2:
                runner().down(p.x, p.y, f);
                break;
            default:
                runner().up(p.x, p.y, f);
                break;
        }
        // Checked after each action, so the message names the first one that broke the room.
        ASSERT_NE(view(), nullptr) << "after action " << i;
        ASSERT_TRUE(roomIsConsistent(fields())) << "after action " << i;
    }
    // Gives actions still running time to end; whatever dress was last chosen must then be fully
    // visible.
    runner().wait(3);
    ASSERT_NE(view(), nullptr);
    EXPECT_EQ(sprite("dressBig")->getOpacity(), 255);
}

TEST_F(DressUpButtons, BuildsWhateverTheMakeupChoicesHold) {
    for (const int32_t extreme : {INT32_MIN, INT32_MAX, -17, 1000}) {
        for (const char* g : {"FLAG_EYES", "FLAG_EYELINER", "FLAG_EYEBROW", "FLAG_BLUSH", "FLAG_LIPS",
                              "FLAG_EYESHADOW", "FLAG_HAIR", "FLAG_EARING"}) {
            // All eight choices get the same out-of-range value before the room is built from
            // them. Hair falls back to picture 1, while lips and eyeshadow are hidden.
            ASSERT_TRUE(runner().set(g, extreme));
        }
        ASSERT_NE(build(), nullptr) << extreme;
        EXPECT_EQ(sprite("hairBig")->getPictureFile(), "Du_hair_1.png");
        EXPECT_EQ(sprite("lipsBig")->getOpacity(), 0);
        EXPECT_EQ(sprite("shadowBig")->getOpacity(), 0);
    }
}

}  // namespace
}  // namespace dressup_test
