// The packaged pictures make the room play: every file the room asks for
// exists, tappable things are big enough and apart, and the face pieces sit on
// the figure.
#include "dressup_fixture.h"
#include "game/globals.h"
#include "platform/engine/engine_context.h"

namespace dressup_test {
namespace {

// Smallest accepted width and height of anything the player taps, in design units.
constexpr float kMinTappable = 44;

// Keeps the name beside the rectangle so that a failure can say which two things collide.
struct Box {
    std::string name;
    eng::Rect rect;
};

std::string describe(const Box& b) {
    const eng::Rect& r = b.rect;
    return b.name + " [" + std::to_string(r.minX()) + ", " + std::to_string(r.minY()) + ", " +
           std::to_string(r.maxX()) + ", " + std::to_string(r.maxY()) + "]";
}

// Overlap of more than a touching edge.
bool overlap(const eng::Rect& a, const eng::Rect& b) {
    // Strict comparisons let neighbours share an edge: spans 0 to 10 and 10 to 20 do not overlap,
    // because 10 < 10 is false.
    return a.minX() < b.maxX() && b.minX() < a.maxX() && a.minY() < b.maxY() && b.minY() < a.maxY();
}

// Starting j after i visits each pair once and never compares a box with itself.
void expectApart(const std::vector<Box>& boxes) {
    for (size_t i = 0; i < boxes.size(); ++i) {
        for (size_t j = i + 1; j < boxes.size(); ++j) {
            EXPECT_FALSE(overlap(boxes[i].rect, boxes[j].rect))
                << describe(boxes[i]) << " overlaps " << describe(boxes[j]);
        }
    }
}

void expectTappable(const Box& b) {
    EXPECT_GE(b.rect.size.width, kMinTappable) << describe(b);
    EXPECT_GE(b.rect.size.height, kMinTappable) << describe(b);
}

class DressUpLayout : public DressUpTest {
protected:
    // The name must belong to a sprite of the running room, as the lookup result is used directly.
    Box box(const std::string& name) { return {name, sprite(name)->getBoundingBox()}; }

    // A toolbar item's box in the room's coordinates.
    Box toolbarBox(const char* name, eng::MenuItemImage* item) {
        // The item's box is relative to the menu, so the menu's position is added before it can be
        // compared with boxes of the room.
        eng::Rect r = item->getBoundingBox();
        r.origin = r.origin + view()->toolbarMenu->getPosition();
        return {name, r};
    }
};

TEST_F(DressUpLayout, EveryPictureParticleListAndFaceThePiecesAskForExists) {
    // Strict from here on: a file the room cannot load throws.
    eng::assets().setStrict(true);
    // The last handled number of each piece; going beyond it would fall back to picture 1 and load
    // nothing new.
    const std::pair<const char*, int> faces[] = {
        {"FLAG_HAIR", 10},      {"FLAG_EYES", 9},    {"FLAG_EYELINER", 6}, {"FLAG_LIPS", 16},
        {"FLAG_EYESHADOW", 10}, {"FLAG_EARING", 10}, {"FLAG_EYEBROW", 4}};
    // Lips have the most pictures, 16, so the loop runs that far and the others stay at their last
    // one: value 12 means lips 12, hair 10 and eyebrow 4.
    for (int value = 1; value <= 16; ++value) {
        for (const auto& [global, last] : faces) ASSERT_TRUE(runner().set(global, std::min(value, last)));
        EXPECT_NO_THROW(build()) << "face pieces numbered " << value;
    }
    for (const DrawerInfo& d : drawers()) {
        SCOPED_TRACE(d.name);
        auto wearEveryItem = [&] {
            openDrawer(d);
            for (int n = 1; n <= d.count; ++n) {
                // Scrolls down whenever a new page begins. With 4 items a page that is before
                // items 5 and 9, and item 5 is then tapped in slot 0.
                if (n > 1 && (n - 1) % d.perPage == 0) tap(kDownArrow);
                tap(slot(d.perPage, (n - 1) % d.perPage));
            }
            // Still inside the no-throw check, so files asked for shortly after the last tap count
            // too.
            runner().wait(0.5);
        };
        EXPECT_NO_THROW(wearEveryItem());
    }
    // Strict loading is a setting of the shared assets object, so it is switched back for whatever
    // runs next.
    eng::assets().setStrict(false);
}

TEST_F(DressUpLayout, ButtonsIconsAndArrowsAreTappableAndApart) {
    dressup_view* v = build();
    // An open drawer brings the arrows in from x = -40, where they are made, and the unfolded
    // toolbar spreads its items. Only then can all of them be measured at the places where they
    // are tapped.
    openDrawer(drawerNamed("dress"));
    tap(kToolbarMenu);
    runner().wait(0.6);
    // Folded items lie on top of each other and would fail the overlap check for the wrong reason,
    // so the test stops here if the toolbar did not open.
    ASSERT_EQ(fields()["toolbarClosed"], 0);

    std::vector<Box> boxes;
    for (const DrawerInfo& d : drawers()) boxes.push_back(box(d.iconField));
    for (const char* name : {"scrollDownButton", "scrollUpButton", "backButton", "forwardButton"}) {
        boxes.push_back(box(name));
    }
    // The more button at the widest of its wobble, 0.9 on both axes.
    Box more = box("moreButton");
    // The two waits add up to 0.85 s, within the button's first second at rest, so this size is
    // the one at scale 0.7. Longer waits above would spoil the factor below.
    const eng::Size rest = more.rect.size;
    const eng::Vec2 centre = more.rect.origin + eng::Vec2{rest.width / 2, rest.height / 2};
    // About 1.286: a button 70 wide at rest is taken as 90 wide, grown around its centre.
    const float grow = 0.9f / 0.7f;
    more.rect = {centre.x - rest.width * grow / 2, centre.y - rest.height * grow / 2, rest.width * grow,
                 rest.height * grow};
    boxes.push_back(more);
    boxes.push_back(toolbarBox("menuItem", v->menuItem));
    boxes.push_back(toolbarBox("resetItem", v->resetItem));
    boxes.push_back(toolbarBox("soundItem", v->soundItem));
    boxes.push_back(toolbarBox("homeItem", v->homeItem));

    for (const Box& b : boxes) {
        expectTappable(b);
        const eng::Rect screen(0, 0, 768, 1024);
        // Two opposite corners inside the screen are enough for an upright rectangle.
        EXPECT_TRUE(screen.containsPoint(b.rect.origin) &&
                    screen.containsPoint({b.rect.maxX(), b.rect.maxY()}))
            << describe(b) << " leaves the screen";
    }
    expectApart(boxes);
}

TEST_F(DressUpLayout, EveryPageOfThumbnailsFitsBetweenTheArrowsWithoutTouching) {
    build();
    for (const DrawerInfo& d : drawers()) {
        SCOPED_TRACE(d.name);
        // The previous drawer is left open on its last page; the loop relies on the newly opened
        // one starting at its first.
        openDrawer(d);
        // Rounds up: 10 items at 4 a page make (10 + 3) / 4 = 3 pages, and at 5 a page 2.
        const int pages = (d.count + d.perPage - 1) / d.perPage;
        for (int page = 0; page < pages; ++page) {
            if (page > 0) tap(kDownArrow);
            std::vector<Box> boxes = {box("scrollDownButton"), box("scrollUpButton")};
            for (const DrawerInfo& icon : drawers()) boxes.push_back(box(icon.iconField));
            // The last page may be short: page 2 of the dresses runs from item 9 to min(10, 12) =
            // 10.
            for (int n = page * d.perPage + 1; n <= std::min(d.count, (page + 1) * d.perPage); ++n) {
                Box item = box(itemName(d, n));
                expectTappable(item);
                EXPECT_GE(item.rect.minX(), 0) << describe(item);
                boxes.push_back(item);
            }
            expectApart(boxes);
        }
    }
}

// Glasses, necklace and shoes are made with opacity 0, yet they can be measured, as a bounding box
// does not depend on opacity.
TEST_F(DressUpLayout, FacePiecesAndWornItemsSitOnTheFigure) {
    ASSERT_TRUE(runner().set("FLAG_LIPS", 1));
    ASSERT_TRUE(runner().set("FLAG_EYESHADOW", 1));
    build();
    const eng::Rect body = sprite("body")->getBoundingBox();
    for (const char* piece : {"hairBig", "lashesBig", "eyelinerBig", "eyebrowBig", "shadowBig", "lipsBig",
                              "earringsBig", "glassesBig", "necklaceBig", "eyeWhite"}) {
        const eng::Rect r = sprite(piece)->getBoundingBox();
        EXPECT_TRUE(body.containsPoint(r.origin) && body.containsPoint({r.maxX(), r.maxY()}))
            << describe({piece, r}) << " is not on " << describe({"body", body});
    }
    // The eyes, brows and lips lie inside the head, above the neckline (the
    // necklace's place: its picture reaches down to the collarbone).
    const eng::Rect head = sprite("hairBig")->getBoundingBox();
    // The necklace's position, y = 708, serves as the neckline. The lips are placed at 761, so
    // their box may reach less than 53 below that point.
    const float neck = sprite("necklaceBig")->getPosition().y;
    for (const char* piece :
         {"lashesBig", "eyelinerBig", "eyebrowBig", "shadowBig", "lipsBig", "glassesBig"}) {
        const eng::Rect r = sprite(piece)->getBoundingBox();
        EXPECT_GE(r.minX(), head.minX()) << piece;
        EXPECT_LE(r.maxX(), head.maxX()) << piece;
        EXPECT_GT(r.minY(), neck) << piece;
    }
    // Shoes at the feet below the dress's hem, the dress under the neckline.
    EXPECT_LT(sprite("shoeBig")->getBoundingBox().maxY(), sprite("dressBig")->getBoundingBox().minY());
    EXPECT_LE(sprite("dressBig")->getBoundingBox().maxY(), neck);
    EXPECT_GE(sprite("shoeBig")->getBoundingBox().minY(), body.minY());
}

}  // namespace
}  // namespace dressup_test
