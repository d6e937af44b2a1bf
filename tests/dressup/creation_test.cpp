// Building the dress-up room: the interstitial, the logs, every sprite in its
// place, and the face carried over from the makeup table.
#include <climits>
#include <cmath>

#include "dressup_fixture.h"
#include "game/globals.h"
#include "platform/engine/engine_context.h"

namespace dressup_test {
namespace {

// One expected sprite. The strings are borrowed pointers, so whatever builds a row has to keep its
// text alive while the row is in use; the constant tables do so with literals. An opacity of 0
// means the sprite is made but not seen, which is not the same as invisible: isVisible() is
// expected to be true for all rows.
struct SpriteCase {
    const char* name;
    const char* picture;
    float x, y;
    int z;
    int opacity;
};

// Creation order; the drawer items come between the desk and the icons.
const SpriteCase kFigure[] = {
    {"background", "bg of dressup section.png", 384, 512, 0, 255},
    {"body", "body_DU.png", 380, 450, 0, 255},
    {"shoeBig", "big_shoo_1.png", 347, 56, 0, 0},
    {"moreButton", "more_btn.png", 710, 270, 100, 255},
    {"braceletBig", "big_bracelet_1.png", 351, 510, 11, 0},
    {"dressBig", "big_dress_1.png", 350, 375, 0, 255},
    {"necklaceBig", "big_neackless_1.png", 353, 708, 0, 0},
    {"shadowBig", "Du_shadow_1.png", 352, 809, 0, 0},
    {"eyeWhite", "Du_eyeswhite.png", 379, 449, 0, 255},
    {"lashesBig", "Du_Eyes_1.png", 353, 804, 0, 255},
    {"eyelinerBig", "Du_EyeLiner_1.png", 352, 805, 0, 255},
    {"eyebrowBig", "Du_EyeBrow_1.png", 352, 821, 0, 255},
    {"lipsBig", "Du_lips_1.png", 353, 761, 0, 0},
    {"glassesBig", "big_gogals_1.png", 350, 802, 0, 0},
    {"hairBig", "Du_hair_1.png", 331, 755, 0, 255},
    {"earringsBig", "Du_Earings_1.png", 353, 758, 0, 255},
    {"bagBig", "big_bags_1.png", 493, 596, 0, 0},
    {"scrollDownButton", "down_btn.png", -40, 235, 10, 255},
    {"scrollUpButton", "up_btn.png", -40, 825, 10, 100},
    {"drawerPanel", "desk dressup objects.png", -60, 530, 0, 255},
};

// These rows are checked after the drawer items, so each of these sprites has to arrive later than
// the last thumbnail. Moving a row here changes the order the test demands.
const SpriteCase kIconsAndButtons[] = {
    {"dressIcon", "dress_icon.png", 60, 70, 0, 255},
    {"necklaceIcon", "neackless_icon.png", 160, 70, 0, 255},
    {"braceletIcon", "bracelet_icon.png", 105, 167, 0, 255},
    {"glassesIcon", "gogals_icon.png", 500, 70, 0, 255},
    {"bagIcon", "bag_icon.png", 600, 70, 0, 255},
    {"shoeIcon", "shoo_icon.png", 700, 70, 0, 255},
    {"forwardButton", "Prew_btn.png", 730, 860, 150, 100},
    {"backButton", "next_btn.png", 660, 860, 150, 255},
};

// Runs parallel to drawers(): entry d is the file prefix of drawer d, and the item's number and
// ".png" are appended. Drawer 5, item 9 gives "small_shoo_9.png". Reordering one list without the
// other pairs the items with the wrong pictures.
const char* const kItemPatterns[] = {"small_dress_",  "small_neackless_", "small_bracelet_",
                                     "small_gogals_", "small_bag_",       "small_shoo_"};

using DressUpCreation = DressUpTest;

// The mark is taken before the build, so whatever the launch in SetUp already recorded stays out
// of the sequence.
TEST_F(DressUpCreation, ShowsTheInterstitialBeforeLoggingTheWindowAndBuildingSprites) {
    const size_t from = mark();
    build();
    const auto& events = eng::events().events();
    std::vector<std::string> sequence;
    for (size_t i = from; i < events.size(); ++i) {
        // An event keeps its further keys as the inside of a JSON object, without braces, so they
        // are added before parsing.
        const json extra = json::parse("{" + events[i].extra + "}");
        // Ads and logs go into one list, because the order between the two kinds is the point;
        // collecting them by kind would lose it. Events of other kinds are passed over.
        if (events[i].kind == "ad") sequence.push_back("ad " + extra.at("call").get<std::string>());
        if (events[i].kind == "log") sequence.push_back(extra.at("text").get<std::string>());
    }
    const std::vector<std::string> expected = {"ad showAdMobInterstitial", "Width=768.000000",
                                               "Height=1024.000000", "scaleFactorx==1.000000",
                                               "scaleFactory==1.000000"};
    // The whole list is compared, so an additional ad or log line during the build or its two
    // frames fails the test just like a missing one.
    EXPECT_EQ(sequence, expected);
}

// The complete map is compared: a field newly reported by the scene must be added here too. Flags
// arrive as 0 or 1, since the collector turns bool into int.
TEST_F(DressUpCreation, StartsWithNoDrawerOpenAndTheToolbarFolded) {
    build();
    const std::map<std::string, int> expected = {
        {"scrollPage", 0},  {"dressOpen", 0}, {"necklaceOpen", 0}, {"braceletOpen", 0},
        {"glassesOpen", 0}, {"bagOpen", 0},   {"shoeOpen", 0},     {"toolbarClosed", 1}};
    EXPECT_EQ(fields(), expected);
}

// Walks the figure, then the drawer items, then the icons, noting each name on the way, and
// finally compares the arrival order along that list.
TEST_F(DressUpCreation, EverySpriteHasItsPicturePlaceZAndOpacityInCreationOrder) {
    dressup_view* v = build();
    ASSERT_NE(v, nullptr);
    std::vector<std::string> creationOrder;
    // An ASSERT inside a lambda leaves only the lambda, so a missing sprite ends its own check and
    // the loops go on to the next row.
    auto check = [&](const SpriteCase& c) {
        SCOPED_TRACE(c.name);
        eng::Sprite* s = sprite(c.name);
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->getPictureFile(), c.picture);
        EXPECT_TRUE(at(s, {c.x, c.y}));
        EXPECT_EQ(s->getLocalZOrder(), c.z);
        EXPECT_EQ(s->getOpacity(), c.opacity);
        EXPECT_TRUE(s->isVisible());
        creationOrder.push_back(c.name);
    };
    for (const SpriteCase& c : kFigure) check(c);
    for (size_t d = 0; d < drawers().size(); ++d) {
        const DrawerInfo& info = drawers()[d];
        // Items count from 1 in file names and from 0 in sprite names: n = 1 of the first drawer
        // is "dressItems[0]" with "small_dress_1.png". Before a drawer is opened they wait at
        // kParked, far outside the room, at full opacity.
        for (int n = 1; n <= info.count; ++n) {
            const std::string name = itemName(info, n);
            const std::string picture = kItemPatterns[d] + std::to_string(n) + ".png";
            // The row points into the two local strings, which live until the end of this loop
            // pass and so outlast the call.
            check({name.c_str(), picture.c_str(), kParked.x, kParked.y, 0, 255});
            creationOrder.back() = name;
        }
    }
    for (const SpriteCase& c : kIconsAndButtons) check(c);

    // Comparing neighbours is enough: if each one arrived strictly before the next, the whole list
    // is in order. Many rows share z 0, so the z check above says nothing about their order among
    // themselves.
    for (size_t i = 1; i < creationOrder.size(); ++i) {
        EXPECT_LT(sprite(creationOrder[i - 1])->getOrderOfArrival(),
                  sprite(creationOrder[i])->getOrderOfArrival())
            << creationOrder[i - 1] << " should be made before " << creationOrder[i];
    }
    // Indices start at 0, so [10] is one past the ten dresses and [9] one past the nine shoes. The
    // lookup gives null for a name that no child has.
    EXPECT_EQ(sprite("dressItems[10]"), nullptr);
    EXPECT_EQ(sprite("shoeItems[9]"), nullptr) << "there is no shoe 10";
}

// A sample from each group of sprites stands for the rest; the more button is the exception and is
// checked by itself.
TEST_F(DressUpCreation, ScalesFollowTheFactorsAndTheMoreButtonRestsAtSevenTenths) {
    build();
    for (const char* name : {"background", "body", "dressBig", "hairBig", "drawerPanel", "dressItems[0]",
                             "shoeIcon", "backButton"}) {
        eng::Sprite* s = sprite(name);
        ASSERT_NE(s, nullptr) << name;
        EXPECT_FLOAT_EQ(s->getScaleX(), 1.0f) << name;
        EXPECT_FLOAT_EQ(s->getScaleY(), 1.0f) << name;
    }
    // Read two frames after the build, well within the button's first second at rest, so the
    // wobble has not yet moved it away from 0.7.
    EXPECT_NEAR(sprite("moreButton")->getScaleX(), 0.7f, 1e-4);
    EXPECT_NEAR(sprite("moreButton")->getScaleY(), 0.7f, 1e-4);
}

// Samples the scale once per frame for 240 frames. Departures are due near frames 60 and 162; a
// third would come near 264, after the loop has ended, which is why exactly two are expected.
TEST_F(DressUpCreation, MoreButtonWobblesAfterEverySecondAtRest) {
    build();
    eng::Sprite* more = sprite("moreButton");
    ASSERT_NE(more, nullptr);
    // Frame by frame over two cycles: when the button leaves its rest, and how
    // far it squashes each way.
    std::vector<int> departures;
    bool squashed = false, stretched = false;
    float largest = 0;
    bool resting = true;
    for (int frame = 0; frame < 240; ++frame) {
        const bool atRest =
            std::abs(more->getScaleX() - 0.7f) < 1e-3f && std::abs(more->getScaleY() - 0.7f) < 1e-3f;
        // Only the change from rest to motion counts, so the remaining frames of a wobble add
        // nothing. The sample is taken before the frame is run, which makes index 0 the state just
        // after the build.
        if (resting && !atRest) departures.push_back(frame);
        resting = atRest;
        const float x = more->getScaleX(), y = more->getScaleY();
        // The two poses are tracked separately and with a wider tolerance than the rest pose, as a
        // sampled frame need not land exactly on the end of a step.
        squashed = squashed || (std::abs(x - 0.7f) < 0.01f && std::abs(y - 0.9f) < 0.01f);
        stretched = stretched || (std::abs(x - 0.9f) < 0.01f && std::abs(y - 0.7f) < 0.01f);
        largest = std::max(largest, std::max(x, y));
        runner().frames(1);
    }
    ASSERT_EQ(departures.size(), 2u);
    // The build has already run two frames of the first second, hence the margin of 3.
    EXPECT_NEAR(departures[0], 60, 3) << "a second at rest first";
    // At 60 frames a second the rest takes 60 frames and seven steps of 6 frames take 42, together
    // 102.
    EXPECT_NEAR(departures[1] - departures[0], 102, 2) << "1 s of rest and seven 0.1 s steps a cycle";
    EXPECT_TRUE(squashed) << "never at (0.7, 0.9)";
    EXPECT_TRUE(stretched) << "never at (0.9, 0.7)";
    // Taking the maximum over all frames catches both a wobble that never reaches 1 and one that
    // overshoots it.
    EXPECT_NEAR(largest, 1.0f, 1e-3f) << "the step to (1, 1) before the rest";
}

TEST_F(DressUpCreation, ToolbarSitsOnTheRightFoldedUnderTheMenuButton) {
    dressup_view* v = build();
    ASSERT_NE(v, nullptr);
    runner().wait(0.6);
    ASSERT_NE(v->toolbarMenu, nullptr);
    EXPECT_EQ(v->toolbarMenu->getLocalZOrder(), 150);
    // Item positions count from the menu's own position, so (310, 250) is not a point on the
    // screen. All four sharing it is what folded means here.
    for (eng::MenuItemImage* item : {v->menuItem, v->resetItem, v->soundItem, v->homeItem}) {
        ASSERT_NE(item, nullptr);
        EXPECT_TRUE(at(item, {310, 250}));
    }
    // With the toolbar folded, the reset item must not react.
    EXPECT_FALSE(v->resetItem->isEnabled());
    EXPECT_EQ(v->soundItem->getNormalFile(), "music_on.png");
}

// --- the carried-over face ---------------------------------------------------

struct FaceCase {
    // Name of the global as runner().set() takes it; the value is stored there before the room is
    // built.
    const char* global;
    // Full 32-bit range, so the extremes can be tried as well as the values next to the handled
    // range.
    int32_t value;
    const char* sprite;
    const char* picture;
    // Tells a fallback that is shown (255) from one that is hidden (0); the picture alone cannot,
    // because both fall back to number 1.
    int opacity;
};

// GoogleTest finds this by argument-dependent lookup, so a failing case reads "FLAG_HAIR=11"
// instead of a dump of bytes.
void PrintTo(const FaceCase& c, std::ostream* os) { *os << c.global << "=" << c.value; }

class DressUpFace : public DressUpTest, public ::testing::WithParamInterface<FaceCase> {};

TEST_P(DressUpFace, ShowsTheChosenPieceOnlyForHandledValues) {
    const FaceCase& c = GetParam();
    // Has to come before build(), since the room takes over the choices while it is being made.
    ASSERT_TRUE(runner().set(c.global, c.value));
    build();
    eng::Sprite* s = sprite(c.sprite);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->getPictureFile(), c.picture);
    EXPECT_EQ(s->getOpacity(), c.opacity);
    // The place comes from the creation table instead of being repeated in each case: changing the
    // picture must not move the sprite.
    for (const SpriteCase& made : kFigure) {
        if (std::string(made.name) == c.sprite) {
            EXPECT_TRUE(at(s, {made.x, made.y}));
        }
    }
}

// Each range is tried at its upper end and just beyond it. Outside the range, hair, eyes,
// eyeliner, earrings and eyebrows still show picture 1, while lips and eye shadow keep picture 1
// at opacity 0. So FLAG_LIPS 16 shows "Du_lips_16.png", and 17 shows nothing.
INSTANTIATE_TEST_SUITE_P(Values, DressUpFace,
                         ::testing::Values(
                             // hair 1..10
                             FaceCase{"FLAG_HAIR", 1, "hairBig", "Du_hair_1.png", 255},
                             FaceCase{"FLAG_HAIR", 10, "hairBig", "Du_hair_10.png", 255},
                             FaceCase{"FLAG_HAIR", 11, "hairBig", "Du_hair_1.png", 255},
                             FaceCase{"FLAG_HAIR", -1, "hairBig", "Du_hair_1.png", 255},
                             FaceCase{"FLAG_HAIR", INT32_MIN, "hairBig", "Du_hair_1.png", 255},
                             // eyes 1..9
                             FaceCase{"FLAG_EYES", 9, "lashesBig", "Du_Eyes_9.png", 255},
                             FaceCase{"FLAG_EYES", 10, "lashesBig", "Du_Eyes_1.png", 255},
                             FaceCase{"FLAG_EYES", 0, "lashesBig", "Du_Eyes_1.png", 255},
                             // eyeliner 1..6
                             FaceCase{"FLAG_EYELINER", 6, "eyelinerBig", "Du_EyeLiner_6.png", 255},
                             FaceCase{"FLAG_EYELINER", 7, "eyelinerBig", "Du_EyeLiner_1.png", 255},
                             // lipstick 1..16, hidden unless chosen
                             FaceCase{"FLAG_LIPS", 1, "lipsBig", "Du_lips_1.png", 255},
                             FaceCase{"FLAG_LIPS", 16, "lipsBig", "Du_lips_16.png", 255},
                             FaceCase{"FLAG_LIPS", 17, "lipsBig", "Du_lips_1.png", 0},
                             FaceCase{"FLAG_LIPS", -1, "lipsBig", "Du_lips_1.png", 0},
                             FaceCase{"FLAG_LIPS", 0, "lipsBig", "Du_lips_1.png", 0},
                             FaceCase{"FLAG_LIPS", INT32_MAX, "lipsBig", "Du_lips_1.png", 0},
                             // eye shadow 1..10, hidden unless chosen
                             FaceCase{"FLAG_EYESHADOW", 10, "shadowBig", "Du_shadow_10.png", 255},
                             FaceCase{"FLAG_EYESHADOW", 11, "shadowBig", "Du_shadow_1.png", 0},
                             FaceCase{"FLAG_EYESHADOW", 0, "shadowBig", "Du_shadow_1.png", 0},
                             // earrings 1..10
                             FaceCase{"FLAG_EARING", 10, "earringsBig", "Du_Earings_10.png", 255},
                             FaceCase{"FLAG_EARING", 11, "earringsBig", "Du_Earings_1.png", 255},
                             // eyebrows 1..4
                             FaceCase{"FLAG_EYEBROW", 4, "eyebrowBig", "Du_EyeBrow_4.png", 255},
                             FaceCase{"FLAG_EYEBROW", 5, "eyebrowBig", "Du_EyeBrow_1.png", 255},
                             FaceCase{"FLAG_EYEBROW", -1, "eyebrowBig", "Du_EyeBrow_1.png", 255}));

// The parameterized cases set one global at a time; here all are set together, so that a choice
// which disturbs another piece is noticed.
TEST_F(DressUpCreation, AllChoicesTogetherDressTheFaceAndLeaveEveryPieceWhereItWasMade) {
    // The values differ from one another, so a piece that reads the wrong global ends up with the
    // wrong number. FLAG_BLUSH has no row below and is there for the last check.
    const std::pair<const char*, int> choices[] = {
        {"FLAG_HAIR", 4},      {"FLAG_EYES", 2},   {"FLAG_EYELINER", 3}, {"FLAG_LIPS", 7},
        {"FLAG_EYESHADOW", 5}, {"FLAG_EARING", 6}, {"FLAG_EYEBROW", 2},  {"FLAG_BLUSH", 9}};
    for (const auto& [global, value] : choices) ASSERT_TRUE(runner().set(global, value));
    build();
    const SpriteCase expected[] = {
        {"hairBig", "Du_hair_4.png", 331, 755, 0, 255},
        {"lashesBig", "Du_Eyes_2.png", 353, 804, 0, 255},
        {"eyelinerBig", "Du_EyeLiner_3.png", 352, 805, 0, 255},
        {"lipsBig", "Du_lips_7.png", 353, 761, 0, 255},
        {"shadowBig", "Du_shadow_5.png", 352, 809, 0, 255},
        {"earringsBig", "Du_Earings_6.png", 353, 758, 0, 255},
        {"eyebrowBig", "Du_EyeBrow_2.png", 352, 821, 0, 255},
        {"eyeWhite", "Du_eyeswhite.png", 379, 449, 0, 255},
    };
    for (const SpriteCase& c : expected) {
        eng::Sprite* s = sprite(c.name);
        ASSERT_NE(s, nullptr) << c.name;
        EXPECT_EQ(s->getPictureFile(), c.picture) << c.name;
        EXPECT_EQ(s->getOpacity(), c.opacity) << c.name;
        EXPECT_TRUE(at(s, {c.x, c.y}));
        EXPECT_FLOAT_EQ(s->getScaleX(), 1.0f) << c.name;
    }
    // The choices are only read: building the room writes none of them.
    EXPECT_EQ(FLAG_LIPS, 7);
    EXPECT_EQ(FLAG_BLUSH, 9);
}

// Builds the room twice and compares what was noted. Pictures and opacities are copied out,
// because the second build replaces the first room and its sprites.
TEST_F(DressUpCreation, BlushChangesNothingOnTheFace) {
    build();
    std::vector<std::pair<std::string, int>> plain;
    for (const SpriteCase& c : kFigure) {
        eng::Sprite* s = sprite(c.name);
        plain.emplace_back(s->getPictureFile(), s->getOpacity());
    }
    // Set only after the first room has been noted, so this choice is the one thing that differs
    // between the two builds.
    ASSERT_TRUE(runner().set("FLAG_BLUSH", 7));
    build();
    std::vector<std::pair<std::string, int>> withBlush;
    for (const SpriteCase& c : kFigure) {
        eng::Sprite* s = sprite(c.name);
        withBlush.emplace_back(s->getPictureFile(), s->getOpacity());
    }
    EXPECT_EQ(plain, withBlush);
}

}  // namespace
}  // namespace dressup_test
