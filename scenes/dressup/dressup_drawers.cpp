// The room's six drawers, rows of the shared drawer table, and what the desk
// does with them: opening from an icon and the particle methods. A new drawer
// is a new row here, with its pictures.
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

// clang-format off
const activity::DrawerRow kWardrobe[] = {
    // field      thumbnail                count slots       scroll
    //   page opener          worn picture            global   opacity
    //   effect: sound and burst
    {"dress",    "small_dress_%d.png",     10, kFourSlots, kSoundingPages,
       0, "dressIcon",    "big_dress_%d.png",     nullptr, kAsItIs,
       {"Dress.mp3",   {{"small_change_part3.plist", 350, 400}}}},
    {"necklace", "small_neackless_%d.png", 10, kFiveSlots, kTwoPages,
       0, "necklaceIcon", "big_neackless_%d.png", nullptr, kOpaque,
       {"Shoes.mp3",   {{"small_change_part.plist", 360, 712}}}},
    {"bracelet", "small_bracelet_%d.png",  10, kFiveSlots, kTwoPages,
       0, "braceletIcon", "big_bracelet_%d.png",  nullptr, kOpaque,
       {"T-Shirt.mp3", {{"small_change_part.plist", 240, 510}}}},
    {"glasses",  "small_gogals_%d.png",    10, kFiveSlots, kTwoPages,
       0, "glassesIcon",  "big_gogals_%d.png",    nullptr, kOpaque,
       {"Purse.mp3",   {{"small_change_part.plist", 362, 805}}}},
    {"bag",      "small_bag_%d.png",       10, kFourSlots, kQuietPages,
       0, "bagIcon",      "big_bags_%d.png",      nullptr, kOpaque,
       {"Purse.mp3",   {{"small_change_part2.plist", 500, 611}}}},
    {"shoe",     "small_shoo_%d.png",      9,  kFourSlots, kQuietPages,
       0, "shoeIcon",     "big_shoo_%d.png",      nullptr, kOpaque,
       {"Shoes.mp3",   {{"small_change_part2.plist", 360, 76}}}},
};
// clang-format on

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

// A row's burst without its sound; wearing an item plays both.
void dressup_view::dress_prt() { drawers.startBursts(kWardrobe[Dress].effect); }
void dressup_view::nackless_prt() { drawers.startBursts(kWardrobe[Necklace].effect); }
void dressup_view::bracelet_prt() { drawers.startBursts(kWardrobe[Bracelet].effect); }
void dressup_view::gogals_prt() { drawers.startBursts(kWardrobe[Glasses].effect); }
void dressup_view::bag_prt() { drawers.startBursts(kWardrobe[Bag].effect); }
void dressup_view::shoe_prt() { drawers.startBursts(kWardrobe[Shoe].effect); }
