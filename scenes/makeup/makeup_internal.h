// Pieces shared by the makeup table's creation, drawers, selection and tools:
// the table of item categories and the parking points.
#pragma once

#include <cstdint>
#include <span>

#include "platform/engine/base.h"
#include "scenes/activity/activity_layer.h"
#include "scenes/activity/drawer_column.h"
#include "scenes/makeup/makeup_scene.h"

namespace makeup {

// One tool page, in design units: the distance a page layer slides.
constexpr float kPageWidth = 750;
constexpr eng::Vec2 kTipParking = activity::kParkedMarkers;

using activity::Placement;

// One category of items: its thumbnails and drawer, the tool that opens it,
// and what choosing item N does to the face.
struct CategoryRow {
    activity::DrawerRow drawer;  // field "lashes": the dump's "lashesOpen" and "lashesItems[i]"

    int page;                           // the tool page holding its opener
    eng::Sprite* MakeUpScene::*opener;  // tapped, it opens the drawer; null: openerAt places one
    int opensWith;                      // painting tool the opener also picks up, 0 none
    eng::Sprite* MakeUpScene::*brush;   // a painting tool of its own next to the opener, or null
    int brushTool;

    int32_t* choice;                  // where item N is recorded, or null
    eng::Sprite* MakeUpScene::*face;  // the face picture that shows it; null: faceAt places one
    const char* picture;              // the face picture of item N, with %d for N
    int faceOpacity;                  // set on choosing: 0 waits to be painted, 255 shows; -1 leaves it
    void (MakeUpScene::*effect)();    // played on choosing, or null

    // For a category the scene has no fields for: its opener, added to its
    // page after the page's own tools, and its face picture, added at
    // opacity 0 above the other face pictures. Named "<field>Tool" and
    // "<field>Big".
    Placement openerAt{};
    Placement faceAt{};
};

// In the order of every test and every list: eyelashes, eyeliner, eyebrows,
// blush, lipstick, eyeshadow, hair, earrings.
std::span<const CategoryRow> categories();

}  // namespace makeup
