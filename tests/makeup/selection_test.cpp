// Taps on the makeup table: the order of the tests, the choices with their
// globals, pictures and effects, and the scene buttons.
#include "makeup_fixture.h"

using namespace makeuptest;

namespace {

// What is expected of one particle emitter. name is the scene field that holds it, as the state
// dump reports it.
struct Burst {
    const char* plist;
    double x, y;
    const char* name;
};

// One choice from start to end: turn to page, tap tool to open the drawer, scroll down scrollDowns
// times, then tap the thumbnail at thumbnailY. number is what the flag must hold afterwards and
// also the number in the picture's file name.
struct Choice {
    const char* category;
    int page;
    eng::Vec2 tool;
    int scrollDowns;
    float thumbnailY;
    int number;
    int32_t* flag;
    // A pointer to a member and not to a sprite, because the table is built once while each case
    // runs in a new scene with new sprites.
    eng::Sprite* MakeUpScene::*picture;
    const char* pictureFile;
    // 255 where the choice shows at once, as for hair. 0 where the picture is swapped but stays
    // invisible until the player paints it on with a tool.
    int opacityAfter;
    std::vector<std::string> sounds;
    std::vector<Burst> bursts;
};

const std::vector<Choice>& choices() {
    // Other tests pick entries by index, such as 2 for eyebrows and 4 for lipstick, so new entries
    // belong at the end. Example of a row: the second eyelashes page starts with number 6 at y 730
    // and its rows are 100 apart, so y 630 is number 7.
    static const std::vector<Choice> cases = {
        {"eyelashes",
         1,
         {550, 70},
         1,
         630,
         7,
         &FLAG_EYES,
         &MakeUpScene::lashesBig,
         "lances_big_7.png",
         255,
         {"Eyelash.mp3"},
         {{"mackup_star.plist", 381, 535, "effectEmitter"}}},
        {"eyeliner",
         1,
         {200, 70},
         0,
         490,
         4,
         &FLAG_EYELINER,
         &MakeUpScene::eyelinerBig,
         "eyeline_big_4.png",
         0,
         {},
         {}},
        {"eyebrows",
         2,
         {200, 70},
         0,
         465,
         3,
         &FLAG_EYEBROW,
         &MakeUpScene::eyebrowBig,
         "eyebrow_big_3.png",
         0,
         {},
         {}},
        {"blush",
         2,
         {500, 110},
         1,
         330,
         10,
         &FLAG_BLUSH,
         &MakeUpScene::blushBig,
         "blush_big_10.png",
         0,
         {},
         {}},
        {"lipstick",
         3,
         {220, 110},
         1,
         560,
         12,
         &FLAG_LIPS,
         &MakeUpScene::lipsBig,
         "lips_big_12.png",
         0,
         {},
         {}},
        {"eyeshadow",
         3,
         {500, 100},
         0,
         730,
         1,
         &FLAG_EYESHADOW,
         &MakeUpScene::shadowBig,
         "shadow_big_1.png",
         0,
         {},
         {}},
        {"hair",
         4,
         {220, 80},
         2,
         600,
         10,
         &FLAG_HAIR,
         &MakeUpScene::hairBig,
         "hair_big_10.png",
         255,
         {"Hair.mp3"},
         {{"mackup_star.plist", 380, 790, "effectEmitter"}}},
        {"earrings",
         4,
         {550, 80},
         1,
         735,
         5,
         &FLAG_EARING,
         &MakeUpScene::earringsBig,
         "earrings_big_5.png",
         255,
         {"Blush.mp3"},
         {{"small_change_part.plist", 514, 423, "effectEmitter"},
          {"small_change_part.plist", 256, 423, "effectEmitter2"}}},
    };
    return cases;
}

class Selection : public MakeUpTable {
protected:
    // Expects a scene on c.page or an earlier page, since goToPage turns only forward. The waits
    // after the taps let the drawer and its thumbnails come to rest before the next tap.
    void openDrawerOf(const Choice& c) {
        goToPage(c.page);
        tapAndSettle(c.tool);
        for (int i = 0; i < c.scrollDowns; ++i) tapAndSettle(kScrollDown);
    }
    void unfoldToolbar() {
        tapAndSettle(kToolbarMenu, 0.6);
        // A failure here leaves this helper but not the test that called it.
        ASSERT_FALSE(scene->toolbarClosed);
    }
};

}  // namespace

TEST_F(Selection, EachChoiceRecordsItsNumberSwapsThePictureAndPlaysItsEffect) {
    for (const Choice& c : choices()) {
        SCOPED_TRACE(c.category);
        // A new scene brings the table back to page 1 and clears the bursts of the previous case,
        // which would otherwise be counted again.
        openFreshScene();
        openDrawerOf(c);
        // The globals outlive the scene, so the other categories are compared with their own sum
        // before the tap and not with 0. If they start at 0, eyelashes 7 and eyeliner 4 make it 11
        // when the eyebrows' turn comes.
        const int32_t flagsBefore = FLAG_EYES + FLAG_EYELINER + FLAG_EYEBROW + FLAG_BLUSH + FLAG_LIPS +
                                    FLAG_EYESHADOW + FLAG_HAIR + FLAG_EARING - *c.flag;
        const size_t mark = eventCount();
        // No wait afterwards, so the emitters and opacities are read as the tap left them.
        tap({kThumbnailX, c.thumbnailY});

        EXPECT_EQ(*c.flag, c.number);
        EXPECT_EQ(FLAG_EYES + FLAG_EYELINER + FLAG_EYEBROW + FLAG_BLUSH + FLAG_LIPS + FLAG_EYESHADOW +
                      FLAG_HAIR + FLAG_EARING - *c.flag,
                  flagsBefore)
            << "another category's global changed";
        const eng::Sprite* picture = scene->*c.picture;
        EXPECT_EQ(picture->getPictureFile(), c.pictureFile);
        EXPECT_EQ(picture->getOpacity(), c.opacityAfter);
        EXPECT_EQ(effectsSince(mark), c.sounds);

        const json s = state();
        const json bursts = emitters(s);
        // Fatal, because the loop indexes both lists. It also proves that silent choices such as
        // blush make no burst.
        ASSERT_EQ(bursts.size(), c.bursts.size());
        for (size_t i = 0; i < c.bursts.size(); ++i) {
            // Bursts are compared in the order of the dump, so the two earring bursts must appear
            // as listed in the table.
            EXPECT_EQ(bursts[i]["plist"], c.bursts[i].plist);
            EXPECT_DOUBLE_EQ(bursts[i]["x"].get<double>(), c.bursts[i].x);
            EXPECT_DOUBLE_EQ(bursts[i]["y"].get<double>(), c.bursts[i].y);
            EXPECT_EQ(bursts[i]["z"], 25);
            EXPECT_EQ(bursts[i]["parent"], "");
            EXPECT_EQ(bursts[i]["name"], c.bursts[i].name);
        }
    }
}

TEST_F(Selection, ChoosingEyebrowsBringsTheBaseEyebrowsBack) {
    openDrawerOf(choices()[2]);
    scene->baseEyebrowSprite->setOpacity(0);  // as new eyebrows left it
    scene->eyebrowBig->setOpacity(255);
    // Eyebrow rows are 135 apart: number 1 is at 735, and number 3 in the table is at 735 - 270 =
    // 465.
    tap({kThumbnailX, 735});
    EXPECT_EQ(FLAG_EYEBROW, 1);
    EXPECT_EQ(scene->baseEyebrowSprite->getOpacity(), 255);
    // The new eyebrows are hidden again and the base ones shown, so the face is not left without
    // eyebrows before the new ones are painted.
    EXPECT_EQ(scene->eyebrowBig->getOpacity(), 0);
}

TEST_F(Selection, ANewLipstickBlanksThePaintedLips) {
    openDrawerOf(choices()[4]);
    scene->lipsBig->setOpacity(255);  // as painting leaves it
    // Lipstick rows are 65 apart, so one row below number 12 at y 560 is number 13 at 495.
    tap({kThumbnailX, 495});
    EXPECT_EQ(FLAG_LIPS, 13);
    EXPECT_EQ(scene->lipsBig->getOpacity(), 0);
    EXPECT_EQ(scene->lipsBig->getPictureFile(), "lips_big_13.png");
}

TEST_F(Selection, ChoosingTheSameEyelashesAgainPlaysTheEffectAgain) {
    openDrawerOf(choices()[0]);
    const size_t mark = eventCount();
    tap({kThumbnailX, 730});
    // A short gap, so the first burst is still alive when the second one is made and both can be
    // counted.
    runner.frames(3);
    tap({kThumbnailX, 730});
    EXPECT_EQ(FLAG_EYES, 6);
    EXPECT_EQ(effectsSince(mark), (std::vector<std::string>{"Eyelash.mp3", "Eyelash.mp3"}));
    const json bursts = emitters(state());
    ASSERT_EQ(bursts.size(), 2u);
    // Only the newest is held by the field.
    EXPECT_EQ(bursts[0]["name"], "");
    EXPECT_EQ(bursts[1]["name"], "effectEmitter");
}

TEST_F(Selection, ParkedThumbnailsAndClosedCategoriesCannotBeChosen) {
    openDrawerOf(choices()[0]);  // eyelashes page 2: items 6 to 9
    tap({kThumbnailX, 330});     // the fifth row is empty on page 2
    EXPECT_EQ(FLAG_EYES, 0);
    // The eyeliner thumbnails are parked while the eyelashes drawer is open.
    tap({kThumbnailX, 650});
    // On its own page eyeliner 2 would be near this spot. The tap goes to eyelashes 7 instead,
    // whose centre at y 630 is 20 below it.
    EXPECT_EQ(FLAG_EYELINER, 0);
    EXPECT_EQ(FLAG_EYES, 7);
}

TEST_F(Selection, OnlyTheFirstThumbnailHitIsChosen) {
    openDrawerOf(choices()[5]);  // eyeshadow, page 1
    // items[3] is number 4, now laid exactly over number 2. The result of 2 shows that the lower
    // index wins.
    scene->drawers[MakeUpScene::Shadow].items[3]->setPosition(kThumbnailX, 630);
    const size_t mark = eventCount();
    tap({kThumbnailX, 630});
    EXPECT_EQ(FLAG_EYESHADOW, 2);
    EXPECT_EQ(scene->shadowBig->getPictureFile(), "shadow_big_2.png");
    EXPECT_TRUE(effectsSince(mark).empty());
}

TEST_F(Selection, OnlyTheFirstToolHitOnThePageActs) {
    goToPage(2);
    // The blush brush laid over the blush drawer's icon: the icon is tested first.
    scene->blushBrush->setPosition(500, 110);
    size_t mark = eventCount();
    tap({500, 110});
    EXPECT_EQ(scene->drawers[MakeUpScene::Blush].open, 1);
    EXPECT_EQ(scene->activeTool, 0);
    // A single sound: the tap opened the drawer and did not reach the brush under it.
    EXPECT_EQ(effectsSince(mark), (std::vector<std::string>{"Crown.mp3"}));

    // The eyebrow pencil comes before both.
    scene->eyebrowTool->setPosition(500, 110);
    mark = eventCount();
    // Pressed without a release, since a finished touch sets activeTool back to 0 and the pick-up
    // could not be seen.
    runner.down(500, 110);
    EXPECT_EQ(scene->activeTool, 4);
    EXPECT_EQ(scene->drawers[MakeUpScene::Eyebrow].open, 1);
    // Opening the eyebrow drawer has closed the blush drawer, which the first tap had left open.
    EXPECT_EQ(scene->drawers[MakeUpScene::Blush].open, 0);
    EXPECT_EQ(effectsSince(mark), (std::vector<std::string>{"Crown.mp3"}));
    runner.up(500, 110);
}

TEST_F(Selection, TheLipstickIconReactsToNothing) {
    goToPage(3);
    const size_t mark = eventCount();
    // The icon's own centre. Unlike the blush and eyeshadow icons, which open their drawers when
    // tapped, this one leaves the panel at its closed place.
    tapAndSettle({180, 60});
    EXPECT_TRUE(effectsSince(mark).empty());
    EXPECT_EQ(scene->drawers[MakeUpScene::Lips].open, 0);
    EXPECT_EQ(scene->activeTool, 0);
    EXPECT_TRUE(isAt(scene->drawerPanel, -60, 530));
}

TEST_F(Selection, OnlyThePageOnScreenHasLiveTools) {
    // Page 1 on screen: the hair tool's place (in its own layer) is empty here.
    const size_t mark = eventCount();
    // 40 above the hair tool's centre at (220, 80), which also keeps clear of the eyeliner tool at
    // (200, 70) on page 1.
    tapAndSettle({220, 120});
    EXPECT_EQ(scene->drawers[MakeUpScene::Hair].open, 0);
    EXPECT_TRUE(effectsSince(mark).empty());
}

TEST_F(Selection, APageTurnAndAToolOfTheNewPageCanActInOneTap) {
    // The page button laid over the spot where page 2 keeps its eyebrow pencil.
    scene->toolsNextButton->setPosition(200, 70);
    const size_t mark = eventCount();
    runner.down(200, 70);
    EXPECT_EQ(scene->toolPage, 2);
    // Tested in its layer's coordinates while that layer is still sliding in.
    EXPECT_EQ(scene->activeTool, 4);
    EXPECT_EQ(scene->drawers[MakeUpScene::Eyebrow].open, 1);
    // The eyeliner tool has the same place on page 1. It stays closed because the page number
    // changes before the tools are tested.
    EXPECT_EQ(scene->drawers[MakeUpScene::Eyeliner].open, 0);
    // The order of the sounds confirms it: the page turn first, the drawer second.
    EXPECT_EQ(effectsSince(mark), (std::vector<std::string>{"Hair clip.mp3", "Crown.mp3"}));
    runner.up(200, 70);
}

TEST_F(Selection, ScrollUpIsTestedOnlyWhenScrollDownMisses) {
    openDrawerOf(choices()[3]);  // blush on its second page
    scene->scrollUpButton->setPosition(kScrollDown);
    const size_t mark = eventCount();
    tapAndSettle(kScrollDown);
    EXPECT_EQ(effectsSince(mark), (std::vector<std::string>{"touch.mp3"}));
    // Page 2 is the last blush page, so scrolling down changes nothing but still makes its sound.
    // Had the up button acted, items[0] would be back on screen and items[5] parked.
    EXPECT_TRUE(isAt(scene->drawers[MakeUpScene::Blush].items[5], kThumbnailX, 730));
    EXPECT_TRUE(parked(scene->drawers[MakeUpScene::Blush].items[0]));
}

TEST_F(Selection, AnOpenToolbarFoldsSilentlyAndTheTapStillActs) {
    unfoldToolbar();
    const size_t mark = eventCount();
    tapAndSettle({550, 70});
    EXPECT_TRUE(scene->toolbarClosed);
    EXPECT_EQ(scene->drawers[MakeUpScene::Lashes].open, 1);
    // The drawer's sound alone, so folding the toolbar added none.
    EXPECT_EQ(effectsSince(mark), (std::vector<std::string>{"Crown.mp3"}));
}

TEST_F(Selection, ATapOnNothingFoldsTheToolbarAndIsStillClaimed) {
    unfoldToolbar();
    const size_t mark = eventCount();
    tapAndSettle(kNowhere);
    EXPECT_TRUE(scene->toolbarClosed);
    EXPECT_TRUE(effectsSince(mark).empty());
    // The end of the touch reaches the scene only for a claimed touch.
    EXPECT_EQ(logsSince(mark), (std::vector<std::string>{"X==>640.000000,Y==960.000000"}));
}

TEST_F(Selection, TheMoreButtonWobblesAndShowsTheChartboostInterstitial) {
    const size_t mark = eventCount();
    tap(kMoreButton);
    const json ads = eventsSince(mark, "ad");
    ASSERT_EQ(ads.size(), 1u);
    EXPECT_EQ(ads[0]["call"], "showChartboostInterstitial");
    EXPECT_EQ(scene->moreButton->getNumberOfRunningActions(), 2);  // the wobble beside the pulse
    EXPECT_TRUE(effectsSince(mark).empty());
    // Six 0.1 s steps end at the full scale, before the pulse's first second is over.
    runner.wait(0.62);
    EXPECT_EQ(scene->moreButton->getNumberOfRunningActions(), 1);
    EXPECT_NEAR(scene->moreButton->getScaleX(), 1.0, 1e-3);
    EXPECT_NEAR(scene->moreButton->getScaleY(), 1.0, 1e-3);
    EXPECT_EQ(state()["scene"], "MakeUpScene");
}

TEST_F(Selection, TheBackButtonReturnsToANewSpaScene) {
    const size_t mark = eventCount();
    tap(kBack);
    EXPECT_EQ(effectsSince(mark), (std::vector<std::string>{"Purse.mp3"}));
    // The change is recorded at the tap, while the new scene is reported as running only after the
    // 1.5 s fade, hence the wait of 1.6 s below.
    const json scenes = eventsSince(mark, "scene");
    ASSERT_EQ(scenes.size(), 1u);
    EXPECT_EQ(scenes[0]["op"], "replace");
    EXPECT_EQ(scenes[0]["to"], "spa_view");
    EXPECT_EQ(scenes[0]["fade"], 1.5);
    EXPECT_TRUE(eventsSince(mark, "ad").empty());
    runner.wait(1.6);
    EXPECT_EQ(state()["scene"], "spa_view");
}

TEST_F(Selection, TheForwardButtonShowsTheInterstitialAndGoesToDressUpThroughLoading) {
    // A start value other than 2, so the check below proves that the tap wrote it.
    levelNo = 7;
    const size_t mark = eventCount();
    tap(kForward);
    EXPECT_EQ(levelNo, 2);
    json all = state()["events"];
    std::vector<std::string> order;
    // Gathers three kinds of event in one list, because eventsSince looks at one kind at a time
    // and would lose the order between sound, ad and scene change.
    for (size_t i = mark; i < all.size(); ++i) {
        const json& e = all[i];
        if (e["kind"] == "effect") order.push_back(e["file"]);
        if (e["kind"] == "ad") order.push_back(e["call"]);
        // dump() turns the number into text, so a fade of 1.5 makes "LoadingScreen 1.5".
        if (e["kind"] == "scene") order.push_back(e["to"].get<std::string>() + " " + e["fade"].dump());
    }
    EXPECT_EQ(order, (std::vector<std::string>{"Purse.mp3", "showAdMobInterstitial", "LoadingScreen 1.5"}));
    runner.wait(1.6);
    EXPECT_EQ(state()["scene"], "LoadingScreen");
}

TEST_F(Selection, LaterStepsOfTheSameTapRunAfterTheForwardButton) {
    openDrawerOf(choices()[0]);
    scene->forwardButton->setPosition(kThumbnailX, 730);  // over item 6
    const size_t mark = eventCount();
    tap({kThumbnailX, 730});
    EXPECT_EQ(levelNo, 2);
    EXPECT_EQ(FLAG_EYES, 6);
    // Both sounds come from one tap: the forward button doesn't end its handling, and the old
    // scene still takes the thumbnail while the change begins.
    EXPECT_EQ(effectsSince(mark), (std::vector<std::string>{"Purse.mp3", "Eyelash.mp3"}));
}

TEST_F(Selection, WithSoundOffNothingPlaysButAdsAndBurstsStillHappen) {
    MUSIC = 0;
    openFreshScene();
    const size_t mark = eventCount();
    tapAndSettle({550, 70});    // eyelashes drawer
    tapAndSettle(kScrollDown);  // its second page
    tapAndSettle({kThumbnailX, 730});
    EXPECT_EQ(FLAG_EYES, 6);
    // The burst doesn't depend on the sound switch, only the effect file does.
    EXPECT_EQ(emitters(state()).size(), 1u);
    tapAndSettle(kToolsNext, 0.6);
    EXPECT_EQ(scene->toolPage, 2);
    tap(kForward);
    // Covers everything since the mark: drawer, scrolling, choice, page turn and forward button.
    EXPECT_TRUE(effectsSince(mark).empty());
    ASSERT_EQ(eventsSince(mark, "ad").size(), 1u);
    EXPECT_EQ(levelNo, 2);
}

TEST_F(Selection, ResetBuildsANewSceneAndKeepsEveryChoice) {
    tapAndSettle({550, 70});
    // The first page starts at y 730 with rows 100 apart, so 430 is number 4.
    tapAndSettle({kThumbnailX, 430});  // eyelashes 4
    goToPage(3);
    tapAndSettle({220, 110});
    tapAndSettle({kThumbnailX, 365});  // lipstick 7
    ASSERT_EQ(FLAG_EYES, 4);
    ASSERT_EQ(FLAG_LIPS, 7);

    // Kept for comparing addresses only and not read through, since the reset replaces this scene.
    const MakeUpScene* old = scene;
    unfoldToolbar();
    const size_t mark = eventCount();
    tap(kToolbarReset);
    runner.wait(1.6);
    EXPECT_EQ(effectsSince(mark), (std::vector<std::string>{"Earings.mp3"}));
    // The fixture's pointer still refers to the replaced scene and must be fetched again before
    // the checks below use it.
    scene = dynamic_cast<MakeUpScene*>(runner.runningLayer());
    ASSERT_NE(scene, nullptr);
    EXPECT_NE(scene, old);
    EXPECT_EQ(FLAG_EYES, 4);
    EXPECT_EQ(FLAG_LIPS, 7);
    // The globals keep 4 and 7, yet the new scene starts with the first pictures, so it doesn't
    // restore the look from the saved choices.
    EXPECT_EQ(scene->lashesBig->getPictureFile(), "lances_big_1.png");
    EXPECT_EQ(scene->lipsBig->getPictureFile(), "lips_big_1.png");
    EXPECT_EQ(scene->toolPage, 1);
    EXPECT_TRUE(scene->toolbarClosed);
}
