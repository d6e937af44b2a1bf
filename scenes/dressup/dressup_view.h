// The dress-up room: the full-body figure wearing the makeup chosen before,
// six category icons, the sliding desk with its drawer of small items, and the
// shared toolbar on the right.
#pragma once

#include <span>

#include "platform/engine/engine.h"
#include "scenes/activity/activity_layer.h"
#include "scenes/toolbar/scene_toolbar.h"

class dressup_view : public ActivityLayer, public SceneToolbar<dressup_view> {
public:
    static constexpr float kToolbarColumnX = 310;
    static constexpr ToolbarSound kToolbarSound = ToolbarSound::VolumeOnly;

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

    // Open: page 1 of the drawer, arrows reset. Close: every item parked.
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

    // A burst marking a change of clothes, at z 25.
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

    eng::Sprite* dressItems[10] = {};
    int dressOpen = 0;
    eng::Sprite* necklaceItems[10] = {};
    eng::Sprite* moreButton = nullptr;
    int necklaceOpen = 0;
    eng::Sprite* braceletItems[10] = {};
    int braceletOpen = 0;
    eng::Sprite* glassesItems[10] = {};
    int glassesOpen = 0;
    eng::Sprite* bagItems[10] = {};
    int bagOpen = 0;
    eng::Sprite* shoeItems[9] = {};
    int shoeOpen = 0;

    eng::Sprite* forwardButton = nullptr;
    eng::Sprite* backButton = nullptr;
    eng::Weak<eng::ParticleSystem> effectEmitter;

private:
    // The six drawers in the order every test and every close runs them.
    enum class DrawerId { Dress, Necklace, Bracelet, Glasses, Bag, Shoe };
    static constexpr DrawerId kDrawerOrder[] = {DrawerId::Dress,   DrawerId::Necklace, DrawerId::Bracelet,
                                                DrawerId::Glasses, DrawerId::Bag,      DrawerId::Shoe};

    // What one drawer is made of: its flag, its items, its column and its icon.
    struct Drawer {
        int& open;
        std::span<eng::Sprite*> items;
        int slotsPerPage;
        eng::Sprite* icon;
    };
    Drawer drawer(DrawerId id);

    // Creation.
    void createFigure();
    void createDesk();
    void createDrawerItems();
    void createIconsAndButtons();
    void startMoreButtonIdleWobble();
    void applyCarriedOverFace();

    // Drawers and paging.
    void openFromIcon(DrawerId id);
    void openDrawer(DrawerId id);
    void closeDrawer(DrawerId id);
    void showPage(DrawerId id, int page);
    void setArrowOpacities(int down, int up);
    bool findOpenDrawer(DrawerId* id) const;
    void scrollDown();
    void scrollUp();

    // Touch.
    void wobbleMoreButton();
    void goBackToMakeUp();
    void openIconAt(eng::Vec2 p);
    void selectItemAt(eng::Vec2 p);
    void wearItem(DrawerId id, int number);
    void startBurst(const char* plist, float x, float y);

    float meanScale() const { return (scaleFactorX + scaleFactorY) / 2; }
};
