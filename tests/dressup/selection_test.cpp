// Choosing items: each choice dresses the figure with its sound and its burst.
#include "dressup_fixture.h"

namespace dressup_test {
namespace {

// The worn sprite of each drawer, used to check that a choice leaves the other five alone.
const char* const kWornSprites[] = {"dressBig",   "necklaceBig", "braceletBig",
                                    "glassesBig", "bagBig",      "shoeBig"};

// One choice and all it should cause. The picture follows the item's number, while the sound, the
// particle list and the place of the burst belong to the drawer.
struct WearCase {
    const char* drawer;
    int number;
    const char* sound;
    const char* worn;
    const char* picture;
    const char* plist;
    eng::Vec2 burst;
};

void PrintTo(const WearCase& c, std::ostream* os) { *os << c.drawer << " " << c.number; }

// Adds the way to an item and the check of its burst to the room fixture.
class WearTest : public DressUpTest {
protected:
    // Opens the drawer, pages down to the item and taps it.
    void choose(const DrawerInfo& d, int number) {
        // Opening starts the drawer on page one even if it was open already, so the number of down
        // taps can be counted from there. Dress 9 needs (9 - 1) / 4 = 2 taps and then stands in
        // slot 0.
        openDrawer(d);
        for (int page = 0; page < (number - 1) / d.perPage; ++page) tap(kDownArrow);
        tap(slot(d.perPage, (number - 1) % d.perPage));
    }

    void expectBurst(const WearCase& c) {
        // The view keeps the newest burst here. It is null until something is chosen, so the
        // ASSERT must come before the first use.
        eng::ParticleSystem* burst = view()->effectEmitter.get();
        ASSERT_NE(burst, nullptr) << "no burst kept (is " << c.plist << " a usable particle list?)";
        EXPECT_EQ(burst->getPlistFile(), c.plist);
        EXPECT_TRUE(at(burst, c.burst));
        EXPECT_EQ(burst->getLocalZOrder(), 25);
        // The burst hangs on the room itself, not on the worn sprite, so its position is in the
        // room's coordinates.
        EXPECT_EQ(burst->getParent(), view());
        EXPECT_EQ(burst->getName(), "effectEmitter");
        EXPECT_FLOAT_EQ(burst->getScaleX(), 1.0f);
    }
};

class DressUpWear : public WearTest, public ::testing::WithParamInterface<WearCase> {};

TEST_P(DressUpWear, ChoosingAnItemPutsItsLargePictureOnTheFigure) {
    const WearCase& c = GetParam();
    build();
    const DrawerInfo& d = drawerNamed(c.drawer);
    eng::Sprite* worn = sprite(c.worn);
    ASSERT_NE(worn, nullptr);
    // Place and depth are noted before the choice: only the picture and the opacity of the worn
    // sprite may change.
    const eng::Vec2 where = worn->getPosition();
    const int z = worn->getLocalZOrder();

    // The same way as choose(), written out so that the mark can stand just before the last tap.
    // Otherwise the sounds of the icon and the arrows would be in the list as well.
    openDrawer(d);
    for (int page = 0; page < (c.number - 1) / d.perPage; ++page) tap(kDownArrow);
    const size_t from = mark();
    tap(slot(d.perPage, (c.number - 1) % d.perPage));

    EXPECT_EQ(effectsSince(from), std::vector<std::string>{c.sound});
    EXPECT_EQ(worn->getPictureFile(), c.picture);
    EXPECT_EQ(worn->getOpacity(), 255);
    EXPECT_TRUE(at(worn, where));
    EXPECT_EQ(worn->getLocalZOrder(), z);
    expectBurst(c);
    for (const char* other : kWornSprites) {
        if (std::string(other) == c.worn) continue;
        // The figure wears a dress from the start, so dressBig is visible in every case, while the
        // other pieces stay at opacity 0 until chosen.
        EXPECT_EQ(sprite(other)->getOpacity(), std::string(other) == "dressBig" ? 255 : 0) << other;
    }
}

// Takes items from first and later pages of the drawers, so that the step from page and slot to
// picture number is tested. Bag 9, for instance, is slot 0 after two down taps.
INSTANTIATE_TEST_SUITE_P(
    Items, DressUpWear,
    ::testing::Values(
        WearCase{
            "dress", 1, "Dress.mp3", "dressBig", "big_dress_1.png", "small_change_part3.plist", {350, 400}},
        WearCase{
            "dress", 6, "Dress.mp3", "dressBig", "big_dress_6.png", "small_change_part3.plist", {350, 400}},
        WearCase{
            "dress", 10, "Dress.mp3", "dressBig", "big_dress_10.png", "small_change_part3.plist", {350, 400}},
        WearCase{"necklace",
                 3,
                 "Shoes.mp3",
                 "necklaceBig",
                 "big_neackless_3.png",
                 "small_change_part.plist",
                 {360, 712}},
        WearCase{"necklace",
                 10,
                 "Shoes.mp3",
                 "necklaceBig",
                 "big_neackless_10.png",
                 "small_change_part.plist",
                 {360, 712}},
        WearCase{"bracelet",
                 1,
                 "T-Shirt.mp3",
                 "braceletBig",
                 "big_bracelet_1.png",
                 "small_change_part.plist",
                 {240, 510}},
        WearCase{"bracelet",
                 8,
                 "T-Shirt.mp3",
                 "braceletBig",
                 "big_bracelet_8.png",
                 "small_change_part.plist",
                 {240, 510}},
        WearCase{"glasses",
                 5,
                 "Purse.mp3",
                 "glassesBig",
                 "big_gogals_5.png",
                 "small_change_part.plist",
                 {362, 805}},
        WearCase{"bag", 4, "Purse.mp3", "bagBig", "big_bags_4.png", "small_change_part2.plist", {500, 611}},
        WearCase{"bag", 9, "Purse.mp3", "bagBig", "big_bags_9.png", "small_change_part2.plist", {500, 611}},
        WearCase{"shoe", 2, "Shoes.mp3", "shoeBig", "big_shoo_2.png", "small_change_part2.plist", {360, 76}},
        WearCase{"shoe", 9, "Shoes.mp3", "shoeBig", "big_shoo_9.png", "small_change_part2.plist", {360, 76}}),
    [](const auto& p) { return std::string(p.param.drawer) + std::to_string(p.param.number); });

using DressUpChoice = WearTest;

TEST_F(DressUpChoice, ANewNecklaceReplacesTheOldWithOneSoundAndOneBurstPerTap) {
    dressup_view* v = build();
    const DrawerInfo& d = drawerNamed("necklace");
    const size_t from = mark();
    choose(d, 3);
    // Kept only to compare addresses later; the view may let go of this burst at the next choice.
    eng::ParticleSystem* first = v->effectEmitter.get();
    ASSERT_NE(first, nullptr);
    tap(kDownArrow);
    tap(slot(5, 1));  // necklace 7
    EXPECT_EQ(sprite("necklaceBig")->getPictureFile(), "big_neackless_7.png");
    const std::vector<std::string> sounds = effectsSince(from);
    // Counted by name, because the list since the mark also holds the sounds of the icon and the
    // arrow.
    EXPECT_EQ(std::count(sounds.begin(), sounds.end(), "Shoes.mp3"), 2);
    eng::ParticleSystem* second = v->effectEmitter.get();
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, first);
    int named = 0;
    // Goes through all children, since a lookup by name would not reveal a second match. An older
    // burst may still be in the room as long as it no longer has the name.
    for (eng::Node* child : v->getChildren()) named += child->getName() == "effectEmitter" ? 1 : 0;
    EXPECT_EQ(named, 1) << "only the newest burst is kept by name";
}

TEST_F(DressUpChoice, TheSameDressAgainSoundsAndBurstsAgain) {
    dressup_view* v = build();
    choose(drawerNamed("dress"), 2);
    eng::ParticleSystem* first = v->effectEmitter.get();
    const size_t from = mark();
    // The drawer is still open on page one, so dress 2 can be tapped again in slot 1 without
    // reopening.
    tap(slot(4, 1));
    EXPECT_EQ(effectsSince(from), std::vector<std::string>{"Dress.mp3"});
    EXPECT_EQ(sprite("dressBig")->getPictureFile(), "big_dress_2.png");
    EXPECT_NE(v->effectEmitter.get(), nullptr);
    // A different object shows that the second tap made a new burst and did not just leave the
    // first one in place.
    EXPECT_NE(v->effectEmitter.get(), first);
}

TEST_F(DressUpChoice, ChoicesOfEveryCategoryStayTogetherOnTheFigure) {
    build();
    choose(drawerNamed("dress"), 7);
    // Each choose() opens another drawer and parks the items of the last one; the pieces already
    // on the figure must survive that.
    choose(drawerNamed("bag"), 2);
    choose(drawerNamed("shoe"), 9);
    choose(drawerNamed("glasses"), 6);
    EXPECT_EQ(sprite("dressBig")->getPictureFile(), "big_dress_7.png");
    EXPECT_EQ(sprite("bagBig")->getPictureFile(), "big_bags_2.png");
    EXPECT_EQ(sprite("shoeBig")->getPictureFile(), "big_shoo_9.png");
    EXPECT_EQ(sprite("glassesBig")->getPictureFile(), "big_gogals_6.png");
    for (const char* worn : {"bagBig", "shoeBig", "glassesBig"}) EXPECT_EQ(sprite(worn)->getOpacity(), 255);
    // These two drawers were not used, so their pieces must still be invisible.
    EXPECT_EQ(sprite("necklaceBig")->getOpacity(), 0);
    EXPECT_EQ(sprite("braceletBig")->getOpacity(), 0);
}

TEST_F(DressUpChoice, WithSoundOffEveryChoiceStillDressesAndBurstsSilently) {
    // Set before build(), so that the room is silent from its start.
    ASSERT_TRUE(runner().set("MUSIC", 0));
    dressup_view* v = build();
    const size_t from = mark();
    choose(drawerNamed("bracelet"), 4);
    choose(drawerNamed("dress"), 9);
    // The list covers the icon taps and the two down taps to dress 9 as well as both choices, so
    // none of them may sound.
    EXPECT_TRUE(effectsSince(from).empty());
    EXPECT_EQ(sprite("braceletBig")->getPictureFile(), "big_bracelet_4.png");
    EXPECT_EQ(sprite("braceletBig")->getOpacity(), 255);
    EXPECT_EQ(sprite("dressBig")->getPictureFile(), "big_dress_9.png");
    ASSERT_NE(v->effectEmitter.get(), nullptr);
    // The dress was chosen last, so the kept burst must be the dress one and not that of the
    // bracelet.
    EXPECT_EQ(v->effectEmitter->getPlistFile(), "small_change_part3.plist");
}

TEST_F(DressUpChoice, ATapBesideTheColumnChoosesNothing) {
    build();
    openDrawer(drawerNamed("dress"));
    const size_t from = mark();
    // Slots 0 and 1 are centred at y 735 and 600, which puts 667 about half way between them.
    tap({40, 667});  // in the gap between slots 1 and 2
    // The height of the first slot, but well to the right of the column at x 40.
    tap({200, 735});
    EXPECT_TRUE(effectsSince(from).empty());
    // Dress 1 is what the figure wears before any choice.
    EXPECT_EQ(sprite("dressBig")->getPictureFile(), "big_dress_1.png");
    EXPECT_EQ(view()->effectEmitter.get(), nullptr);
}

}  // namespace
}  // namespace dressup_test
