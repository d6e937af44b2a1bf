// The dress-up room: the full-body figure wearing the makeup chosen before,
// six category icons, the sliding desk with its drawer of small items, and the
// shared toolbar on the right.
#pragma once

#include <span>

#include "platform/engine/engine.h"
#include "scenes/activity/activity_layer.h"
#include "scenes/activity/drawer_column.h"

class dressup_view : public ActivityLayer {
public:
    dressup_view() : ActivityLayer(activity::Traits{}) {}
    static dressup_view* create();
    static eng::Scene* createScene();

    ~dressup_view() override;
    bool init() override;
    const char* className() const override { return "dressup_view"; }
    void describeFields(eng::FieldSink& sink) const override;

    bool onTouchBegan(eng::Touch& touch);
    void onTouchMoved(eng::Touch& touch);
    void onTouchEnded(eng::Touch& touch);

    // The desk with both arrows slides in from the left edge, and back out.
    void desk_in();
    void desk_out();

    // Open: page 1 of the drawer, arrows reset. Close: every item parked. The
    // drawer runs them as the rows' open and close steps.
    void dress_in();
    void dress_out();
    void nackless_in();
    void nackless_out();
    void bracelet_in();
    void bracelet_out();
    void gogal_in();
    void gogal_out();
    void bag_in();
    void bag_out();
    void shoe_in();
    void shoe_out();

    // A burst marking a change of clothes, at z 25, run on wearing an item.
    void dress_prt();
    void nackless_prt();
    void bracelet_prt();
    void gogals_prt();
    void bag_prt();
    void shoe_prt();

    eng::Sprite* background = nullptr;
    eng::Sprite* body = nullptr;
    eng::Sprite* hairBig = nullptr;
    eng::Sprite* lashesBig = nullptr;
    eng::Sprite* eyeWhite = nullptr;
    eng::Sprite* eyebrowBig = nullptr;
    eng::Sprite* shadowBig = nullptr;
    eng::Sprite* lipsBig = nullptr;
    eng::Sprite* eyelinerBig = nullptr;
    eng::Sprite* earringsBig = nullptr;
    eng::Sprite* shoeBig = nullptr;
    eng::Sprite* dressBig = nullptr;
    eng::Sprite* necklaceBig = nullptr;
    eng::Sprite* braceletBig = nullptr;
    eng::Sprite* bagBig = nullptr;
    eng::Sprite* glassesBig = nullptr;

    eng::Sprite* dressIcon = nullptr;
    eng::Sprite* necklaceIcon = nullptr;
    eng::Sprite* braceletIcon = nullptr;
    eng::Sprite* glassesIcon = nullptr;
    eng::Sprite* bagIcon = nullptr;
    eng::Sprite* shoeIcon = nullptr;

    eng::Sprite* drawerPanel = nullptr;
    eng::Sprite* scrollUpButton = nullptr;
    eng::Sprite* scrollDownButton = nullptr;
    int scrollPage = 0;

    eng::Sprite* moreButton = nullptr;

    eng::Sprite* forwardButton = nullptr;
    eng::Sprite* backButton = nullptr;
    eng::Weak<eng::ParticleSystem> effectEmitter;

    // The rows of the wardrobe (dressup_drawers.cpp), in the order every test
    // and every close runs them; a drawer's icon opens it, its worn picture
    // ("<field>Big") shows the chosen item.
    enum Drawer { Dress, Necklace, Bracelet, Glasses, Bag, Shoe, kDrawerCount };
    static std::span<const activity::DrawerRow> wardrobe();
    activity::DrawerColumn drawers{this, wardrobe(), {&effectEmitter}};

private:
    eng::Scene* createSameScene() const override { return createScene(); }

    // Creation.
    void createFigure();
    void createIconsAndButtons();
    void startMoreButtonIdleWobble();
    void applyCarriedOverFace();

    void openFromIcon(int drawer);

    // Touch.
    void wobbleMoreButton();
    void goBackToMakeUp();
    void openIconAt(eng::Vec2 p);

    float meanScale() const { return (scaleFactorX + scaleFactorY) / 2; }
};
