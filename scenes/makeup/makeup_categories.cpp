// The makeup table's item categories, one row each. A new category is a new
// row here, with the places of its opener and its face picture, and its
// pictures.
#include <vector>

#include "app/globals.h"
#include "scenes/makeup/makeup_internal.h"

namespace makeup {
namespace {

using S = MakeUpScene;

using activity::kCountedPages;
using activity::kSinglePage;
using activity::kTwoPages;

using activity::kFiveSlots;
using activity::kFourSlots;
constexpr float kSixSlots[] = {730, 650, 570, 490, 410, 330};
constexpr float kEightSlots[] = {755, 690, 625, 560, 495, 430, 365, 300};

// clang-format off
const CategoryRow kCategories[] = {
    // field       thumbnail                count slots       scroll
    //   page opener            opensWith brush            brushTool
    //   choice           face            picture                 faceOpacity effect
    {{"lashes",   "lances_small_%d.png",   9,  kFiveSlots, kTwoPages},
       1, &S::lashesTool,   0, nullptr,        0,
       &FLAG_EYES,      &S::lashesBig,   "lances_big_%d.png",    -1,  &S::eyes_prt},
    {{"eyeliner", "eyeline_small_%d.png",  6,  kSixSlots,  kSinglePage},
       1, &S::eyelinerTool, 5, nullptr,        0,
       &FLAG_EYELINER,  &S::eyelinerBig, "eyeline_big_%d.png",    0,  nullptr},
    {{"eyebrow",  "eyebrow_small_%d.png",  4,  kFourSlots, kSinglePage},
       2, &S::eyebrowTool,  4, nullptr,        0,
       &FLAG_EYEBROW,   &S::eyebrowBig,  "eyebrow_big_%d.png",    0,  nullptr},
    {{"blush",    "blush_small_%d.png",    10, kFiveSlots, kTwoPages},
       2, &S::blushIcon,    0, &S::blushBrush,  1,
       &FLAG_BLUSH,     &S::blushBig,    "blush_big_%d.png",      0,  nullptr},
    {{"lips",     "lips_small_%d.png",     16, kEightSlots, kTwoPages},
       3, &S::lipstickTool, 2, nullptr,        0,
       &FLAG_LIPS,      &S::lipsBig,     "lips_big_%d.png",       0,  nullptr},
    {{"shadow",   "shadow_small_%d.png",   10, kFiveSlots, kTwoPages},
       3, &S::shadowIcon,   0, &S::shadowBrush, 3,
       &FLAG_EYESHADOW, &S::shadowBig,   "shadow_big_%d.png",     0,  nullptr},
    {{"hair",     "hair_small_%d.png",     10, kFourSlots, kCountedPages},
       4, &S::hairTool,     0, nullptr,        0,
       &FLAG_HAIR,      &S::hairBig,     "hair_big_%d.png",      -1,  &S::hair_prt},
    {{"earrings", "earrings_small_%d.png", 10, kFourSlots, kCountedPages},
       4, &S::earringsTool, 0, nullptr,        0,
       &FLAG_EARING,    &S::earringsBig, "earrings_big_%d.png", 255,  &S::blush_prt},
};
// clang-format on

}  // namespace

std::span<const CategoryRow> categories() { return kCategories; }

}  // namespace makeup

std::vector<activity::DrawerRow> MakeUpScene::drawerRows() {
    std::vector<activity::DrawerRow> rows;
    for (const makeup::CategoryRow& row : makeup::kCategories) rows.push_back(row.drawer);
    return rows;
}
