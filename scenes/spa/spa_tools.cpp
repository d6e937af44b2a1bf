// The sixteen tools of the treatment, by number: what picks each one up,
// what it does on each move and where it goes when it is put down.
#include "scenes/spa/spa_slots.h"
#include "scenes/spa/spa_view.h"

namespace {

using S = spa_view;
using W = spa_view::Wash;
using spa::ofWash;
using spa::own;

// Where the showers of tools 7, 10 and 13 stand from the finger: 40 to the left and 45 up. Picking
// a shower up only raises it in the drawing order; the offset is for the moves that follow. Tool 2
// names no heldOffset and so keeps the zero default; the same {-40, 45} in its row is the water's
// offset, written out there, and a change here leaves it alone.
constexpr eng::Vec2 kShowerOffset{-40, 45};
// Measured from the finger, not from the shower, so it has to change together with kShowerOffset
// if the water is to keep its place beside the shower. Here -87 against -40 puts the water 47 to
// the left of the shower's position, and the equal 45 keeps both at one height. Tools 7, 10 and 13
// share it.
constexpr eng::Vec2 kWaterOffset{-87, 45};
// Shared by tools 15 and 16, which both stand 80 to the left of the finger and 28 above it. Their
// hit markers have a tipOffset in each row, because {-140, 57} and {-138, 3} differ. In a row,
// .heldOffset must stay after .home and before .tip, since designated initializers have to follow
// the order of ToolRule's fields.
constexpr eng::Vec2 kTipToolOffset{-80, 28};

}  // namespace

// Indexed by tool number - 1. A towel is picked by its desk towel and holds
// its big towel; every other tool holds the node that was touched.
// clang-format off
const S::ToolRule S::kTools[kToolCount] = {
    {.phase = 1, .hit = own<&S::soap>, .held = own<&S::soap>, .effect = &S::lather,
     .setsPhase = false, .home = {149, 102}, .loop = &W::latherLoop, .sound = "Soap.mp3"},
    {.phase = 1, .hit = ofWash<0, &W::shower>, .held = ofWash<0, &W::shower>, .effect = &S::shower,
     .home = {406, 90}, .loop = &W::showerLoop, .sound = "Shower.mp3",
     .water = true, .waterOffset = {-40, 45}, .raisesWater = true},
    {.phase = 1, .hit = ofWash<0, &W::deskTowel>, .held = ofWash<0, &W::bigTowel>,
     .effect = &S::dryWithTowel, .towel = true},
    {.phase = 2, .hit = own<&S::scrubber>, .held = own<&S::scrubber>, .effect = &S::lather,
     .home = {140, 80}, .loop = &W::latherLoop, .sound = "Scrubber.mp3"},
    {.phase = 2, .hit = own<&S::eyeMaskToolLeft>, .held = own<&S::eyeMaskToolLeft>,
     .effect = &S::dragEyeMask, .closesEyes = true, .home = {270, 90},
     .target = own<&S::eyeTargetLeft>, .putOn = &S::EyeMask1},
    {.phase = 2, .hit = own<&S::eyeMaskToolRight>, .held = own<&S::eyeMaskToolRight>,
     .effect = &S::dragEyeMask, .closesEyes = true, .home = {360, 90},
     .target = own<&S::eyeTargetRight>, .putOn = &S::EyeMask2},
    {.phase = 2, .hit = ofWash<1, &W::shower>, .held = ofWash<1, &W::shower>, .effect = &S::shower,
     .home = {485, 90}, .loop = &W::showerLoop, .sound = "Shower.mp3", .heldOffset = kShowerOffset,
     .water = true, .waterOffset = kWaterOffset},
    {.phase = 2, .hit = ofWash<1, &W::deskTowel>, .held = ofWash<1, &W::bigTowel>,
     .effect = &S::dryWithTowel, .towel = true},
    {.phase = 3, .hit = own<&S::pinkBrush>, .held = own<&S::pinkBrush>, .effect = &S::lather,
     .home = {190, 80}, .loop = &W::latherLoop, .sound = "Scrubber.mp3"},
    {.phase = 3, .hit = ofWash<2, &W::shower>, .held = ofWash<2, &W::shower>, .effect = &S::shower,
     .home = {406, 90}, .loop = &W::showerLoop, .sound = "Shower.mp3", .heldOffset = kShowerOffset,
     .water = true, .waterOffset = kWaterOffset},
    {.phase = 3, .hit = ofWash<2, &W::deskTowel>, .held = ofWash<2, &W::bigTowel>,
     .effect = &S::dryWithTowel, .towel = true},
    {.phase = 4, .hit = own<&S::faceMaskBrush>, .held = own<&S::faceMaskBrush>, .effect = &S::lather,
     .home = {190, 80}, .loop = &W::latherLoop, .sound = "Scrubber.mp3"},
    {.phase = 4, .hit = ofWash<3, &W::shower>, .held = ofWash<3, &W::shower>, .effect = &S::shower,
     .home = {406, 90}, .loop = &W::showerLoop, .sound = "Shower.mp3", .heldOffset = kShowerOffset,
     .water = true, .waterOffset = kWaterOffset, .chimesAfterWetting = true},
    {.phase = 4, .hit = ofWash<3, &W::deskTowel>, .held = ofWash<3, &W::bigTowel>,
     .effect = &S::dryWithTowel, .towel = true},
    {.phase = 5, .hit = own<&S::tweezers>, .held = own<&S::tweezers>, .effect = &S::pluckWithTweezers,
     .home = {260, 60}, .heldOffset = kTipToolOffset, .tip = own<&S::tweezerTip>, .tipOffset = {-140, 57},
     .startSound = "Twizzer (3).mp3", .started = &S::tweezerSoundPlayed},
    {.phase = 5, .hit = own<&S::pimpleBrush>, .held = own<&S::pimpleBrush>, .effect = &S::brushPimples,
     .home = {540, 60}, .heldOffset = kTipToolOffset, .tip = own<&S::brushTip>, .tipOffset = {-138, 3},
     .startSound = "pimple remover (1).mp3", .started = &S::pimpleSoundPlayed},
};
// clang-format on

const spa_view::ToolRule& spa_view::toolRule(int tool) { return kTools[tool - 1]; }
