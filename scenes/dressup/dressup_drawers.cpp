// The room's six drawers, one row each, and what the desk does with them:
// opening from an icon and the two arrows. A new drawer is a new row here,
// with its pictures.
#include <vector>

#include "scenes/dressup/dressup_view.h"

namespace {

using V = dressup_view;
using activity::kFiveSlots;
using activity::kFourSlots;
using activity::kTwoPages;

// The dress drawer sounds on every tap of the down arrow, twice when it
// reaches its last page; the bag and shoe drawers stay silent past theirs.
constexpr activity::ScrollRule kSoundingPages{activity::Paging::Counted, true, 2};
constexpr activity::ScrollRule kQuietPages{activity::Paging::Counted};

constexpr int kOpaque = 255, kDimmed = 100;

// clang-format off
const V::WardrobeRow kWardrobe[] = {
    // drawer: field  thumbnail              count slots       paging
    //   icon           worn            sound          large picture           shown  burst
    {{"dress",    "small_dress_%d.png",     10, kFourSlots, kSoundingPages},
       &V::dressIcon,    &V::dressBig,    "Dress.mp3",   "big_dress_%d.png",     false,
       {"small_change_part3.plist", 350, 400}},
    {{"necklace", "small_neackless_%d.png", 10, kFiveSlots, kTwoPages},
       &V::necklaceIcon, &V::necklaceBig, "Shoes.mp3",   "big_neackless_%d.png", true,
       {"small_change_part.plist", 360, 712}},
    {{"bracelet", "small_bracelet_%d.png",  10, kFiveSlots, kTwoPages},
       &V::braceletIcon, &V::braceletBig, "T-Shirt.mp3", "big_bracelet_%d.png",  true,
       {"small_change_part.plist", 240, 510}},
    {{"glasses",  "small_gogals_%d.png",    10, kFiveSlots, kTwoPages},
       &V::glassesIcon,  &V::glassesBig,  "Purse.mp3",   "big_gogals_%d.png",    true,
       {"small_change_part.plist", 362, 805}},
    {{"bag",      "small_bag_%d.png",       10, kFourSlots, kQuietPages},
       &V::bagIcon,      &V::bagBig,      "Purse.mp3",   "big_bags_%d.png",      true,
       {"small_change_part2.plist", 500, 611}},
    {{"shoe",     "small_shoo_%d.png",      9,  kFourSlots, kQuietPages},
       &V::shoeIcon,     &V::shoeBig,     "Shoes.mp3",   "big_shoo_%d.png",      true,
       {"small_change_part2.plist", 360, 76}},
};
// clang-format on

}  // namespace

std::span<const dressup_view::WardrobeRow> dressup_view::wardrobe() { return kWardrobe; }

std::vector<activity::DrawerRow> dressup_view::drawerRows() {
    std::vector<activity::DrawerRow> rows;
    for (const WardrobeRow& row : kWardrobe) rows.push_back(row.drawer);
    return rows;
}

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
    wobble(icons[drawer]);
    desk_in();
    drawers.openAlone(drawer);
}
