// The makeup table: the girl's face with its eight makeup pictures, four pages
// of tools on a desk tray, a drawer of item thumbnails on the left edge and the
// shared toolbar. Tapping a tool opens its drawer, tapping a thumbnail records
// the choice for the dress-up room, and the painting tools are dragged over the
// face to bring the chosen picture in.
//
// The item categories (eyelashes, eyeliner, ...) are rows of one table
// (makeup_categories.cpp); the shared drawer keeps each row's flag,
// thumbnails, opener and face picture.
#pragma once

#include <span>

#include "platform/engine/engine.h"
#include "scenes/activity/activity_layer.h"
#include "scenes/activity/drawer_column.h"

class MakeUpScene : public ActivityLayer {
public:
    static constexpr int kPageCount = 4;
    static constexpr float kPageWidth = 750;  // design units a page layer slides

    // The rows of the category table, in its order (which the table checks).
    enum Category { Lashes, Eyeliner, Eyebrow, Blush, Lips, Shadow, Hair, Earrings, kCategoryCount };

    MakeUpScene() : ActivityLayer(activity::Traits{}) {}
    static MakeUpScene* create();
    static eng::Scene* createScene();
    bool init() override;
    const char* className() const override { return "MakeUpScene"; }
    void describeFields(eng::FieldSink& sink) const override;

    // Drawer frame.
    void desk_in();
    void desk_out();
    // Fill the drawer with page 1 of a category / park all its thumbnails; the
    // drawer runs them as the rows' open and close steps.
    void eyelance_in();
    void eyelance_out();
    void eyeliner_in();
    void eyeliner_out();
    void eyebrow_in();
    void eyebrow_out();
    void blush_in();
    void blush_out();
    void lipstick_in();
    void lipstick_out();
    void eyeshadow_in();
    void eyeshadow_out();
    void hair_in();
    void hair_out();
    void earing_in();
    void earing_out();

    // Effects: a sound and particle bursts at z 25, run on choosing an item
    // and when a painting reaches its mark.
    void lips_prt();
    void eyes_prt();
    void blush_prt();
    void hair_prt();

    // Face pictures, in drawing order.
    eng::Sprite* backgroundSprite = nullptr;
    eng::Sprite* girlSprite = nullptr;
    eng::Sprite* shadowBig = nullptr;
    eng::Sprite* closedEyesSprite = nullptr;
    eng::Sprite* lashesBig = nullptr;
    eng::Sprite* eyelinerBig = nullptr;
    eng::Sprite* eyebrowBig = nullptr;
    eng::Sprite* baseEyebrowSprite = nullptr;
    eng::Sprite* blushBig = nullptr;
    eng::Sprite* lipsBig = nullptr;
    eng::Sprite* hairBig = nullptr;
    eng::Sprite* earringsBig = nullptr;

    // Desk, buttons and drawer frame.
    eng::Sprite* moreButton = nullptr;
    eng::Sprite* deskSprite = nullptr;
    eng::Sprite* forwardButton = nullptr;
    eng::Sprite* backButton = nullptr;
    eng::Sprite* toolsNextButton = nullptr;
    eng::Sprite* toolsPrevButton = nullptr;
    eng::Sprite* scrollDownButton = nullptr;
    eng::Sprite* scrollUpButton = nullptr;
    eng::Sprite* drawerPanel = nullptr;

    // The category table, and each row's drawer, opener and face picture.
    static std::span<const activity::DrawerRow> categories();
    activity::DrawerColumn drawers{this, categories(), {&effectEmitter, &effectEmitter2}};

    // Tool pages and their tools.
    eng::Layer* toolLayer1 = nullptr;
    eng::Layer* toolLayer2 = nullptr;
    eng::Layer* toolLayer3 = nullptr;
    eng::Layer* toolLayer4 = nullptr;
    eng::Sprite* lashesTool = nullptr;
    eng::Sprite* eyelinerTool = nullptr;
    eng::Sprite* eyebrowTool = nullptr;
    eng::Sprite* blushIcon = nullptr;
    eng::Sprite* blushBrush = nullptr;
    eng::Sprite* lipstickIcon = nullptr;
    eng::Sprite* lipstickTool = nullptr;
    eng::Sprite* shadowIcon = nullptr;
    eng::Sprite* shadowBrush = nullptr;
    eng::Sprite* hairTool = nullptr;
    eng::Sprite* earringsTool = nullptr;
    // Invisible painting points of the dragged tools (children of toolLayer3).
    eng::Sprite* lipstickTip = nullptr;
    eng::Sprite* brushTip = nullptr;

    int toolPage = 1;       // 1..4, the page on screen
    int toolPageIndex = 0;  // 0..3, what the page buttons step
    int scrollPage = 0;     // 0..2, page of the drawers that count their pages
    int activeTool = 0;     // 0 none, 1 blush brush, 2 lipstick, 3 shadow brush, 4 brow pencil, 5 liner
    int activeTouch = -1;   // the finger that holds activeTool, -1 none

    eng::Weak<eng::ParticleSystem> effectEmitter;
    eng::Weak<eng::ParticleSystem> effectEmitter2;

private:
    eng::Scene* createSameScene() const override { return createScene(); }

    // Creation.
    void addFacePictures();
    void addButtonsAndDrawerFrame();
    void addToolPages();
    eng::Layer* toolLayer(int page) const;

    // Tool pages.
    bool toolPagesSliding() const;
    void slidePage(eng::Layer* layer, float direction);
    void turnToolPage(int step);

    // Touch began.
    bool onTouchBegan(eng::Touch& touch);
    void tapMoreButton();
    void goBack();
    void goForward();
    void tapToolsOfPage(eng::Vec2 location, int finger);
    void openFromTool(int category, int finger);

    // Dragging.
    int brushAt(eng::Vec2 location) const;
    int paintingToolOf(const eng::Sprite* opener) const;
    void pickUp(int toolNumber, int finger);
    void onTouchMoved(eng::Touch& touch);
    void onTouchEnded(eng::Touch& touch);
    void onTouchCancelled(eng::Touch& touch);
    void sendToolHome();
};
