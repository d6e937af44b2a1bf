// The makeup table as it is built: nodes, their order, places and state.
#include <algorithm>

#include "makeup_fixture.h"

using namespace makeuptest;

namespace {

// Sorts a copy of the child list, so the parent's own list stays as it was. Order of arrival is
// compared instead of z: moreButton has z 100 and still has to come first, ahead of
// backgroundSprite with z 0.
std::vector<std::string> childNamesInCreationOrder(eng::Node* parent) {
    std::vector<eng::Node*> children = parent->getChildren();
    std::stable_sort(children.begin(), children.end(), [](eng::Node* a, eng::Node* b) {
        return a->getOrderOfArrival() < b->getOrderOfArrival();
    });
    std::vector<std::string> names;
    for (eng::Node* child : children) names.push_back(child->getName());
    return names;
}

// The names count from 0, unlike the picture files, which count from 1: itemNames("hairItems", 2)
// gives "hairItems[0]" and "hairItems[1]".
std::vector<std::string> itemNames(const char* list, int count) {
    std::vector<std::string> names;
    for (int i = 0; i < count; ++i) names.push_back(std::string(list) + "[" + std::to_string(i) + "]");
    return names;
}

}  // namespace

TEST_F(MakeUpTable, NodesAreCreatedInTheirOrder) {
    // These 21 names are the scene's direct children that come before the thumbnails. Their
    // sequence is the expectation itself, so a node added to the scene needs its name at the
    // matching spot.
    std::vector<std::string> expected = {
        "moreButton", "backgroundSprite", "girlSprite",      "shadowBig",         "closedEyesSprite",
        "lashesBig",  "eyelinerBig",      "eyebrowBig",      "baseEyebrowSprite", "blushBig",
        "lipsBig",    "hairBig",          "earringsBig",     "deskSprite",        "forwardButton",
        "backButton", "toolsNextButton",  "toolsPrevButton", "scrollDownButton",  "scrollUpButton",
        "drawerPanel"};
    // The first entry spells out std::pair, and the compiler takes the type of the other entries
    // from it. The counts add up to 75 thumbnails, which with the 21 nodes above and the 4 tool
    // layers makes 100 names.
    for (auto [list, count] : {std::pair{"lashesItems", 9},
                               {"eyelinerItems", 6},
                               {"eyebrowItems", 4},
                               {"blushItems", 10},
                               {"lipsItems", 16},
                               {"shadowItems", 10},
                               {"hairItems", 10},
                               {"earringsItems", 10}}) {
        for (const std::string& name : itemNames(list, count)) expected.push_back(name);
    }
    for (const char* layer : {"toolLayer1", "toolLayer2", "toolLayer3", "toolLayer4"})
        expected.push_back(layer);

    std::vector<std::string> actual = childNamesInCreationOrder(scene);
    // 101 children are expected against 100 names. The check is fatal because the next line steps
    // back one from end(), which needs a child list that isn't empty.
    ASSERT_EQ(actual.size(), expected.size() + 1);  // and the toolbar menu last
    EXPECT_EQ(std::vector<std::string>(actual.begin(), actual.end() - 1), expected);
    // Reads the child list as the scene holds it, not the sorted copy, so the menu has to be last
    // there as well.
    EXPECT_EQ(scene->toolbarMenu, scene->getChildren().back());
    EXPECT_EQ(scene->toolbarMenu->getLocalZOrder(), 150);

    // Tools belong to the layer of their page, so they are missing from the scene's list above and
    // each layer is compared by itself.
    EXPECT_EQ(childNamesInCreationOrder(scene->toolLayer1),
              (std::vector<std::string>{"lashesTool", "eyelinerTool"}));
    EXPECT_EQ(childNamesInCreationOrder(scene->toolLayer2),
              (std::vector<std::string>{"eyebrowTool", "blushIcon", "blushBrush"}));
    EXPECT_EQ(childNamesInCreationOrder(scene->toolLayer3),
              (std::vector<std::string>{"lipstickTip", "lipstickIcon", "lipstickTool", "brushTip",
                                        "shadowIcon", "shadowBrush"}));
    EXPECT_EQ(childNamesInCreationOrder(scene->toolLayer4),
              (std::vector<std::string>{"hairTool", "earringsTool"}));
}

TEST_F(MakeUpTable, EveryNodeStartsWithItsPicturePlaceZAndOpacity) {
    // An empty parent stands for the scene itself. x and y are relative to the parent: eyebrowTool
    // has x 200 even though its layer waits at x 750.
    struct Case {
        const char* name;
        const char* parent;
        const char* picture;
        double x, y;
        int z, opacity;
    };
    // eyebrowBig and baseEyebrowSprite share picture and place, and the opacities 0 and 255 decide
    // which one shows. The scroll buttons and the drawer panel have a negative x, left of the
    // screen, until a drawer needs them. Opacity 100 marks a button dimmed on the first page,
    // where there is nothing to go back to.
    const Case cases[] = {
        {"backgroundSprite", "", "bg_makeup.png", 384, 512, 0, 255},
        {"girlSprite", "", "makeup_girl.png", 384, 512, 0, 255},
        {"shadowBig", "", "shadow_big_1.png", 380, 545, 0, 0},
        {"closedEyesSprite", "", "makeup_clsoeeyes.png", 384, 512, 0, 255},
        {"lashesBig", "", "lances_big_1.png", 381, 535, 0, 255},
        {"eyelinerBig", "", "eyeline_big_1.png", 381, 537, 0, 255},
        {"eyebrowBig", "", "eyebrow_big_1.png", 381, 593, 0, 0},
        {"baseEyebrowSprite", "", "eyebrow_big_1.png", 381, 593, 0, 255},
        {"blushBig", "", "blush_big_1.png", 379, 451, 0, 0},
        {"lipsBig", "", "lips_big_1.png", 379, 386, 0, 0},
        {"hairBig", "", "hair_big_1.png", 353, 495, 0, 255},
        {"earringsBig", "", "earrings_big_1.png", 381, 374, 0, 0},
        {"moreButton", "", "more_btn.png", 710, 270, 100, 255},
        {"deskSprite", "", "desk.png", 384, 82, 0, 255},
        {"forwardButton", "", "Prew_btn.png", 730, 860, 150, 255},
        {"backButton", "", "next_btn.png", 660, 860, 150, 255},
        {"toolsNextButton", "", "next_btn.png", 728, 80, 10, 255},
        {"toolsPrevButton", "", "Prew_btn.png", 40, 80, 10, 100},
        {"scrollDownButton", "", "down_btn.png", -40, 235, 10, 255},
        {"scrollUpButton", "", "up_btn.png", -40, 825, 10, 100},
        {"drawerPanel", "", "desk small objects.png", -60, 530, 0, 255},
        {"lashesTool", "toolLayer1", "tool_eyelence.png", 550, 70, 10, 255},
        {"eyelinerTool", "toolLayer1", "Mu_eyeliner_1.png", 200, 70, 10, 255},
        {"eyebrowTool", "toolLayer2", "tool_eyebrow.png", 200, 70, 10, 255},
        {"blushIcon", "toolLayer2", "blushExtra.png", 500, 110, 10, 255},
        {"blushBrush", "toolLayer2", "blush_tool.png", 600, 80, 10, 255},
        {"lipstickIcon", "toolLayer3", "2_lipstickicon.png", 180, 60, 10, 255},
        {"lipstickTool", "toolLayer3", "2_lipstick.png", 220, 110, 10, 255},
        {"shadowIcon", "toolLayer3", "Mu_Shadow_tool.png", 500, 100, 10, 255},
        {"shadowBrush", "toolLayer3", "Mu_shawow_brush.png", 570, 60, 10, 255},
        {"hairTool", "toolLayer4", "tool_hairicon.png", 220, 80, 10, 255},
        {"earringsTool", "toolLayer4", "earring-tool.png", 550, 80, 10, 255},
        {"lipstickTip", "toolLayer3", "Icon-Small.png", 10000, 10000, -10, 0},
        {"brushTip", "toolLayer3", "Icon-Small.png", 10000, 10000, -10, 0},
    };
    // One snapshot serves every case, so the whole table is compared at the same moment and the
    // JSON is parsed once.
    const json s = state();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const json n = node(s, c.name);
        // node() returns null for a name it doesn't find, and the reads below need an object. A
        // failure here ends the whole test, not just this case.
        ASSERT_FALSE(n.is_null());
        EXPECT_EQ(n["parent"], c.parent);
        EXPECT_EQ(n["picture"], c.picture);
        EXPECT_DOUBLE_EQ(n["x"].get<double>(), c.x);
        EXPECT_DOUBLE_EQ(n["y"].get<double>(), c.y);
        EXPECT_EQ(n["z"], c.z);
        EXPECT_EQ(n["opacity"], c.opacity);
        EXPECT_EQ(n["visible"], true);
        // The more button pulses and starts at 0.7, so its scale has a test of its own.
        if (std::string(c.name) != "moreButton") {
            EXPECT_DOUBLE_EQ(n["scaleX"].get<double>(), 1.0);
            EXPECT_DOUBLE_EQ(n["scaleY"].get<double>(), 1.0);
        }
    }
}

TEST_F(MakeUpTable, ThumbnailsStartParkedWithTheirNumberedPictures) {
    struct List {
        int row;
        int count;
        const char* prefix;
    };
    for (const List& list : {List{MakeUpScene::Lashes, 9, "lances_small_"},
                             {MakeUpScene::Eyeliner, 6, "eyeline_small_"},
                             {MakeUpScene::Eyebrow, 4, "eyebrow_small_"},
                             {MakeUpScene::Blush, 10, "blush_small_"},
                             {MakeUpScene::Lips, 16, "lips_small_"},
                             {MakeUpScene::Shadow, 10, "shadow_small_"},
                             {MakeUpScene::Hair, 10, "hair_small_"},
                             {MakeUpScene::Earrings, 10, "earrings_small_"}}) {
        // Has to be fatal: the loop below indexes items up to count - 1 and would run past the end
        // of a shorter list.
        ASSERT_EQ(scene->drawers[list.row].items.size(), static_cast<size_t>(list.count)) << list.prefix;
        for (int i = 0; i < list.count; ++i) {
            const eng::Sprite* item = scene->drawers[list.row].items[i];
            // Index and file number differ by one: items[0] of the eyelashes shows
            // lances_small_1.png and items[8] shows lances_small_9.png.
            EXPECT_EQ(item->getPictureFile(), list.prefix + std::to_string(i + 1) + ".png");
            // Parked means at (5000, 5000), far outside the screen, where thumbnails stay while
            // their drawer is closed.
            EXPECT_TRUE(parked(item)) << item->getName();
            EXPECT_EQ(item->getLocalZOrder(), 0);
            EXPECT_EQ(item->getParent(), scene);
        }
    }
}

TEST_F(MakeUpTable, ToolPagesStandOnePageApartWithPageOneOnScreen) {
    EXPECT_TRUE(isAt(scene->toolLayer1, 0, 0));
    // The three later pages wait at the same x of 750, not at 750, 1500 and 2250. A page turn
    // therefore slides a layer by one page width, whichever page it is.
    for (eng::Layer* later : {scene->toolLayer2, scene->toolLayer3, scene->toolLayer4}) {
        EXPECT_TRUE(isAt(later, kPageWidth, 0));
        EXPECT_EQ(later->getLocalZOrder(), 100);
    }
    EXPECT_EQ(scene->toolLayer1->getLocalZOrder(), 100);
}

TEST_F(MakeUpTable, StateFieldsStartClosedOnPageOne) {
    const json fields = state()["fields"];
    // toolPageIndex counts from 0 and toolPage from 1, so the first is in this list of zeros and
    // the second is expected to be 1 below. An activeTool of 0 means that no tool is picked up.
    for (const char* flag :
         {"lashesOpen", "eyelinerOpen", "eyebrowOpen", "blushOpen", "lipsOpen", "shadowOpen", "hairOpen",
          "earringsOpen", "toolPageIndex", "scrollPage", "activeTool"}) {
        EXPECT_EQ(fields[flag], 0) << flag;
    }
    EXPECT_EQ(fields["toolPage"], 1);
    EXPECT_EQ(fields["toolbarClosed"], true);
    EXPECT_EQ(state()["scene"], "MakeUpScene");
}

TEST_F(MakeUpTable, CreationLogsTheScreenAndShowsNoAdAndPlaysNoSound) {
    // A fresh scene, created after the mark.
    const size_t mark = eventCount();
    openFreshScene();
    // The exact list works because logsSince drops the other kinds of event, such as the scene
    // change. Numbers are logged with six decimals, which the strings must match.
    EXPECT_EQ(logsSince(mark),
              (std::vector<std::string>{"Width=768.000000", "Height=1024.000000", "scaleFactorx==1.000000",
                                        "scaleFactory==1.000000"}));
    EXPECT_TRUE(effectsSince(mark).empty());
    EXPECT_TRUE(eventsSince(mark, "ad").empty());
}

TEST_F(MakeUpTable, ToolbarSitsFoldedOnTheRightAndFollowsTheSoundSwitch) {
    runner.wait(0.6);
    const json s = state();
    EXPECT_EQ(s["audio"]["music"]["volume"], 1.0);
    // Folded, the four items lie on one point. It is relative to the middle of the 768 by 1024
    // screen: 384 + 310 = 694 and 512 + 250 = 762, the spot the fixture taps as kToolbarMenu.
    for (const char* item : {"menuItem", "resetItem", "soundItem", "homeItem"}) {
        const json n = node(s, item);
        ASSERT_FALSE(n.is_null()) << item;
        EXPECT_DOUBLE_EQ(n["x"].get<double>(), 310) << item;
        EXPECT_DOUBLE_EQ(n["y"].get<double>(), 250) << item;
    }
    EXPECT_EQ(node(s, "soundItem")["picture"], "music_on.png");

    // Set before the scene is rebuilt, since the checks below are about the volume and picture a
    // new scene starts with.
    MUSIC = 0;
    openFreshScene();
    const json off = state();
    EXPECT_EQ(off["audio"]["music"]["volume"], 0.0);
    EXPECT_EQ(node(off, "soundItem")["picture"], "music_off.png");
}

TEST_F(MakeUpTable, MoreButtonPulsesForeverFromSevenTenths) {
    // SetUp has already run a frame, but the scale still reads 0.7 because a pass begins with a
    // wait of one second.
    EXPECT_FLOAT_EQ(scene->moreButton->getScaleX(), 0.7f);
    EXPECT_FLOAT_EQ(scene->moreButton->getScaleY(), 0.7f);
    // The whole pulse counts as a single action, however many steps it has.
    EXPECT_EQ(scene->moreButton->getNumberOfRunningActions(), 1);
    // One pass: wait 1 s, five squashes, the full scale factors, back to 0.7.
    float largest = 0, smallestY = 1;
    // 108 frames at 60 a second are 1.8 s, the length of one pass. Stepping frame by frame catches
    // the extremes in between, which a single long wait would miss.
    for (int frame = 0; frame < 108; ++frame) {
        runner.frames(1);
        largest = std::max(largest, scene->moreButton->getScaleX());
        smallestY = std::min(smallestY, scene->moreButton->getScaleY());
    }
    EXPECT_NEAR(largest, 1.0, 1e-3);
    EXPECT_NEAR(smallestY, 0.7, 1e-3);
    // Back at the start value when the pass ends, with the action still running, so the next pass
    // begins where this one did.
    EXPECT_NEAR(scene->moreButton->getScaleX(), 0.7, 1e-3);
    EXPECT_NEAR(scene->moreButton->getScaleY(), 0.7, 1e-3);
    EXPECT_EQ(scene->moreButton->getNumberOfRunningActions(), 1);
}

// Uses its own runner and not the fixture, whose SetUp would replace the loading screen with a
// makeup scene.
TEST(MakeUpEntry, LoadingScreenOpensTheMakeupSceneWhenLevelIsOne) {
    headless::Runner fromLoading{options()};
    // Set before launch, so the level is in place when the loading screen comes up.
    fromLoading.set("levelNo", 1);
    fromLoading.launch();
    fromLoading.wait(12);
    EXPECT_EQ(json::parse(fromLoading.dumpJson())["scene"], "MakeUpScene");
    EXPECT_NE(dynamic_cast<MakeUpScene*>(fromLoading.runningLayer()), nullptr);
}

// The page buttons' arrows point the way their page turns. An arrow's head
// narrows column by column towards its point, while its shaft keeps one height,
// so the white columns inside the button's ring fall step by step on the side
// the arrow points to.
TEST_F(MakeUpTable, PageArrowsPointTheWayTheirPagesTurn) {
    // On page 1 the previous button is dimmed to opacity 100, and its arrow would not reach the
    // brightness that counts as white below.
    goToPage(2);  // both buttons at full opacity
    runner.wait(1);
    const std::optional<eng::Image> frame = runner.renderImage();
    // Fatal, because the lambda reads through the optional without checking it again.
    ASSERT_TRUE(frame);
    // +1 when the arrow points right, -1 left, 0 when it cannot be told.
    auto pointing = [&](eng::Sprite* button) {
        const eng::Rect box = button->getBoundingBox();
        const int cx = static_cast<int>(box.origin.x + box.size.width / 2);
        const int cy = static_cast<int>(box.origin.y + box.size.height / 2);
        // Looks at the middle 60 percent of the button, which leaves out the ring. A box 100 wide
        // gives 30, so 61 columns from cx - 30 to cx + 30.
        const int inner = static_cast<int>(0.6f * box.size.width / 2);
        std::vector<int> columns;
        for (int x = cx - inner; x <= cx + inner; ++x) {
            int white = 0;
            for (int y = cy - inner; y <= cy + inner; ++y) {
                // Image rows run from the top down and scene y from the bottom up, so y 0 is row
                // height - 1.
                const size_t row = static_cast<size_t>(frame->height - 1 - y);
                const uint8_t* p =
                    &frame->pixels[(row * static_cast<size_t>(frame->width) + static_cast<size_t>(x)) * 4];
                // The comparison adds 1 or 0. The three colour channels must all be bright, and
                // the fourth byte of the pixel is left alone.
                white += p[0] > 235 && p[1] > 235 && p[2] > 235;
            }
            // Columns without white are dropped, so the first and last entries are the two ends of
            // the arrow.
            if (white > 0) columns.push_back(white);
        }
        // Not fatal, since gtest allows ASSERT only in functions that return nothing. With no
        // columns the result is 0, which fails the checks at the end anyway.
        EXPECT_GT(columns.size(), 10u) << button->getName();
        int fallingRight = 0, risingLeft = 0;
        const size_t middle = columns.size() / 2;
        // Heights 4 4 4 9 7 5 3 have their middle at index 3: one rise up to it, three falls after
        // it, so the arrow points right. The mirrored row 3 5 7 9 4 4 4 gives three rises and one
        // fall, so left.
        for (size_t i = 1; i < columns.size(); ++i) {
            if (i > middle && columns[i] < columns[i - 1]) ++fallingRight;
            if (i <= middle && columns[i] > columns[i - 1]) ++risingLeft;
        }
        return fallingRight == risingLeft ? 0 : fallingRight > risingLeft ? 1 : -1;
    };
    EXPECT_EQ(pointing(scene->toolsNextButton), 1);
    EXPECT_EQ(pointing(scene->toolsPrevButton), -1);
}
