// The room's six drawers, rows of the shared drawer table, and what the desk
// does with them: opening from an icon and the particle methods. A new drawer
// is a new row here, with its pictures.
#include <iterator>

#include "scenes/dressup/dressup_view.h"

namespace {

using activity::kFiveSlots;
using activity::kFourSlots;
using activity::kTwoPages;

// The dress drawer sounds on every tap of the down arrow, twice when it
// reaches its last page; the bag and shoe drawers stay silent past theirs.
constexpr activity::ScrollRule kSoundingPages{activity::Paging::Counted, true, 2};
constexpr activity::ScrollRule kQuietPages{activity::Paging::Counted};

constexpr int kOpaque = 255, kDimmed = 100, kAsItIs = -1;

// The bursts that mark a change of clothes, each at the worn piece.
constexpr activity::Effect kDressBurst{nullptr, {{"small_change_part3.plist", 350, 400}}};
constexpr activity::Effect kNecklaceBurst{nullptr, {{"small_change_part.plist", 360, 712}}};
constexpr activity::Effect kBraceletBurst{nullptr, {{"small_change_part.plist", 240, 510}}};
constexpr activity::Effect kGlassesBurst{nullptr, {{"small_change_part.plist", 362, 805}}};
constexpr activity::Effect kBagBurst{nullptr, {{"small_change_part2.plist", 500, 611}}};
constexpr activity::Effect kShoeBurst{nullptr, {{"small_change_part2.plist", 360, 76}}};

using V = dressup_view;
using activity::step;

// clang-format off
constexpr activity::DrawerRow kWardrobe[] = {
    // id          field      thumbnail                count slots       scroll
    //   page opener          worn picture            global   opacity
    //   open                    close                    sound on wearing, burst
    {V::Dress,    "dress",    "small_dress_%d.png",     10, kFourSlots, kSoundingPages,
       0, "dressIcon",    "big_dress_%d.png",     nullptr, kAsItIs,
       step<&V::dress_in>,    step<&V::dress_out>,    "Dress.mp3",   step<&V::dress_prt>},
    {V::Necklace, "necklace", "small_neackless_%d.png", 10, kFiveSlots, kTwoPages,
       0, "necklaceIcon", "big_neackless_%d.png", nullptr, kOpaque,
       step<&V::nackless_in>, step<&V::nackless_out>, "Shoes.mp3",   step<&V::nackless_prt>},
    {V::Bracelet, "bracelet", "small_bracelet_%d.png",  10, kFiveSlots, kTwoPages,
       0, "braceletIcon", "big_bracelet_%d.png",  nullptr, kOpaque,
       step<&V::bracelet_in>, step<&V::bracelet_out>, "T-Shirt.mp3", step<&V::bracelet_prt>},
    {V::Glasses,  "glasses",  "small_gogals_%d.png",    10, kFiveSlots, kTwoPages,
       0, "glassesIcon",  "big_gogals_%d.png",    nullptr, kOpaque,
       step<&V::gogal_in>,    step<&V::gogal_out>,    "Purse.mp3",   step<&V::gogals_prt>},
    {V::Bag,      "bag",      "small_bag_%d.png",       10, kFourSlots, kQuietPages,
       0, "bagIcon",      "big_bags_%d.png",      nullptr, kOpaque,
       step<&V::bag_in>,      step<&V::bag_out>,      "Purse.mp3",   step<&V::bag_prt>},
    {V::Shoe,     "shoe",     "small_shoo_%d.png",      9,  kFourSlots, kQuietPages,
       0, "shoeIcon",     "big_shoo_%d.png",      nullptr, kOpaque,
       step<&V::shoe_in>,     step<&V::shoe_out>,     "Shoes.mp3",   step<&V::shoe_prt>},
};
// clang-format on
static_assert(std::size(kWardrobe) == V::kDrawerCount, "one row for every drawer");
static_assert(activity::inIdOrder(kWardrobe), "the rows stand in the order of dressup_view::Drawer");

}  // namespace

std::span<const activity::DrawerRow> dressup_view::wardrobe() { return kWardrobe; }

void dressup_view::desk_in() {
    scrollPage = 0;
    drawers.setArrowOpacities(kOpaque, kDimmed);
    drawers.slideIn();
}

void dressup_view::desk_out() { drawers.slideOut(); }

void dressup_view::dress_in() { drawers.fill(Dress); }
void dressup_view::dress_out() { drawers.empty(Dress); }
void dressup_view::nackless_in() { drawers.fill(Necklace); }
void dressup_view::nackless_out() { drawers.empty(Necklace); }
void dressup_view::bracelet_in() { drawers.fill(Bracelet); }
void dressup_view::bracelet_out() { drawers.empty(Bracelet); }
void dressup_view::gogal_in() { drawers.fill(Glasses); }
void dressup_view::gogal_out() { drawers.empty(Glasses); }
void dressup_view::bag_in() { drawers.fill(Bag); }
void dressup_view::bag_out() { drawers.empty(Bag); }
void dressup_view::shoe_in() { drawers.fill(Shoe); }
void dressup_view::shoe_out() { drawers.empty(Shoe); }

void dressup_view::openFromIcon(int drawer) {
    activity::playEffect("Bottoms.mp3");
    wobble(drawers[drawer].opener);
    desk_in();
    drawers.openAlone(drawer);
}

// A drawer's burst without its sound; wearing an item plays both.
void dressup_view::dress_prt() { drawers.play(kDressBurst); }
void dressup_view::nackless_prt() { drawers.play(kNecklaceBurst); }
void dressup_view::bracelet_prt() { drawers.play(kBraceletBurst); }
void dressup_view::gogals_prt() { drawers.play(kGlassesBurst); }
void dressup_view::bag_prt() { drawers.play(kBagBurst); }
void dressup_view::shoe_prt() { drawers.play(kShoeBurst); }
