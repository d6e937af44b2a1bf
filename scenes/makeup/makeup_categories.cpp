// The makeup table's item categories, one row each, and the effects that
// choosing and painting play. A new category is a new row here, with the
// places of its opener and its face picture, and its pictures.
#include <iterator>

#include "game/globals.h"
#include "scenes/activity/drawer_column.h"
#include "scenes/makeup/makeup_scene.h"

namespace {

using activity::kCountedPages;
using activity::kSinglePage;
using activity::kTwoPages;

using activity::kFiveSlots;
using activity::kFourSlots;
// Slots 80 apart, one for each of the six eyeliners, which is why that row needs a single page.
constexpr float kSixSlots[] = {730, 650, 570, 490, 410, 330};
// Slots 65 apart, closer than the six-slot column; the 16 lipsticks fill them twice, eight to a
// page.
constexpr float kEightSlots[] = {755, 690, 625, 560, 495, 430, 365, 300};

// These effects carry their own sound, so the rows below leave their sound column null.
constexpr activity::Effect kLips{"Necklace.mp3", {{"small_change_part.plist", 379, 386}}};
constexpr activity::Effect kEyes{"Eyelash.mp3", {{"mackup_star.plist", 381, 535}}};
// One sound with two bursts at the same height, one on each side of the face.
constexpr activity::Effect kBlush{
    "Blush.mp3", {{"small_change_part.plist", 514, 423}, {"small_change_part.plist", 256, 423}}};
constexpr activity::Effect kHair{"Hair.mp3", {{"mackup_star.plist", 380, 790}}};

using S = MakeUpScene;
using activity::step;

// clang-format off
constexpr activity::DrawerRow kCategories[] = {
    // id        field       thumbnail                count slots        scroll
    //   page opener          face picture           global           opacity
    //   open                     close                     sound    effect
    {S::Lashes,   "lashes",   "lances_small_%d.png",   9,  kFiveSlots,  kTwoPages,
       1, "lashesTool",   "lances_big_%d.png",   &FLAG_EYES,      -1,
       step<&S::eyelance_in>,  step<&S::eyelance_out>,  nullptr, step<&S::eyes_prt>},
    {S::Eyeliner, "eyeliner", "eyeline_small_%d.png",  6,  kSixSlots,   kSinglePage,
       1, "eyelinerTool", "eyeline_big_%d.png",  &FLAG_EYELINER,   0,
       step<&S::eyeliner_in>,  step<&S::eyeliner_out>,  nullptr, nullptr},
    {S::Eyebrow,  "eyebrow",  "eyebrow_small_%d.png",  4,  kFourSlots,  kSinglePage,
       2, "eyebrowTool",  "eyebrow_big_%d.png",  &FLAG_EYEBROW,    0,
       step<&S::eyebrow_in>,   step<&S::eyebrow_out>,   nullptr, nullptr},
    {S::Blush,    "blush",    "blush_small_%d.png",    10, kFiveSlots,  kTwoPages,
       2, "blushIcon",    "blush_big_%d.png",    &FLAG_BLUSH,      0,
       step<&S::blush_in>,     step<&S::blush_out>,     nullptr, nullptr},
    {S::Lips,     "lips",     "lips_small_%d.png",     16, kEightSlots, kTwoPages,
       3, "lipstickTool", "lips_big_%d.png",     &FLAG_LIPS,       0,
       step<&S::lipstick_in>,  step<&S::lipstick_out>,  nullptr, nullptr},
    {S::Shadow,   "shadow",   "shadow_small_%d.png",   10, kFiveSlots,  kTwoPages,
       3, "shadowIcon",   "shadow_big_%d.png",   &FLAG_EYESHADOW,  0,
       step<&S::eyeshadow_in>, step<&S::eyeshadow_out>, nullptr, nullptr},
    {S::Hair,     "hair",     "hair_small_%d.png",     10, kFourSlots,  kCountedPages,
       4, "hairTool",     "hair_big_%d.png",     &FLAG_HAIR,      -1,
       step<&S::hair_in>,      step<&S::hair_out>,      nullptr, step<&S::hair_prt>},
    {S::Earrings, "earrings", "earrings_small_%d.png", 10, kFourSlots,  kCountedPages,
       4, "earringsTool", "earrings_big_%d.png", &FLAG_EARING,   255,
       step<&S::earing_in>,    step<&S::earing_out>,    nullptr, step<&S::blush_prt>},
};
// clang-format on
static_assert(std::size(kCategories) == S::kCategoryCount, "one row for every category");
// Code elsewhere uses a Category as an index, as onTouchMoved does with drawers[t.paints]; a row
// out of place would make a brush paint another category's picture.
static_assert(activity::inIdOrder(kCategories), "the rows stand in the order of MakeUpScene::Category");

}  // namespace

// The span points into a constant table that lives as long as the program, so it may be kept.
std::span<const activity::DrawerRow> MakeUpScene::categories() { return kCategories; }

// Played by the lipstick when painting is nearly done, not by the lips row. From the row's opacity
// of 0, steps of 3 reach the completion mark of 246 on the 82nd move over the picture.
void MakeUpScene::lips_prt() { drawers.play(kLips); }
// Has two users: the lashes row plays it when an item is chosen, and the eyeshadow brush when its
// painting reaches the completion mark. A change to kEyes alters both.
void MakeUpScene::eyes_prt() { drawers.play(kEyes); }
// Shared in the same way by the blush brush on completion and by the earrings row, so the earrings
// burst at the blush positions.
void MakeUpScene::blush_prt() { drawers.play(kBlush); }
// Run from the hair row on choosing; hair has no painting tool, so no completion mark is involved.
void MakeUpScene::hair_prt() { drawers.play(kHair); }
