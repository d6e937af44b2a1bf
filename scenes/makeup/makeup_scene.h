// The makeup table: the girl's face with its eight makeup pictures, four pages
// of tools on a desk tray, a drawer of item thumbnails on the left edge and the
// shared toolbar. Tapping a tool opens its drawer, tapping a thumbnail records
// the choice for the dress-up room, and the painting tools are dragged over the
// face to bring the chosen picture in.
#pragma once

#include "platform/engine/engine.h"
#include "scenes/toolbar/scene_toolbar.h"

class MakeUpScene : public eng::Layer, public SceneToolbar<MakeUpScene> {
public:
    static constexpr float kToolbarColumnX = 310;
    static constexpr ToolbarSound kToolbarSound = ToolbarSound::VolumeOnly;

    static constexpr int kLashesCount = 9;
    static constexpr int kEyelinerCount = 6;
    static constexpr int kEyebrowCount = 4;
    static constexpr int kBlushCount = 10;
    static constexpr int kLipsCount = 16;
    static constexpr int kShadowCount = 10;
    static constexpr int kHairCount = 10;
    static constexpr int kEarringsCount = 10;

    static MakeUpScene* create();
    static eng::Scene* createScene();
    bool init() override;
    const char* className() const override { return "MakeUpScene"; }
    void describeFields(eng::FieldSink& sink) const override;

    // Drawer frame.
    void desk_in();
    void desk_out();
    // Fill the drawer with page 1 of a category / park all its thumbnails.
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

    // Effects: a sound and particle bursts at z 25.
    void lips_prt();
    void eyes_prt();
    void blush_prt();
    void hair_prt();

    // Geometry.
    eng::Size visibleSize;
    float scaleFactorX;
    float scaleFactorY;

    // Face pictures, in drawing order.
    eng::Sprite* backgroundSprite;
    eng::Sprite* girlSprite;
    eng::Sprite* shadowBig;
    eng::Sprite* closedEyesSprite;
    eng::Sprite* lashesBig;
    eng::Sprite* eyelinerBig;
    eng::Sprite* eyebrowBig;
    eng::Sprite* baseEyebrowSprite;
    eng::Sprite* blushBig;
    eng::Sprite* lipsBig;
    eng::Sprite* hairBig;
    eng::Sprite* earringsBig;

    // Desk, buttons and drawer frame.
    eng::Sprite* moreButton;
    eng::Sprite* deskSprite;
    eng::Sprite* forwardButton;
    eng::Sprite* backButton;
    eng::Sprite* toolsNextButton;
    eng::Sprite* toolsPrevButton;
    eng::Sprite* scrollDownButton;
    eng::Sprite* scrollUpButton;
    eng::Sprite* drawerPanel;

    // Item thumbnails; element i shows item i + 1.
    eng::Sprite* lashesItems[kLashesCount];
    eng::Sprite* eyelinerItems[kEyelinerCount];
    eng::Sprite* eyebrowItems[kEyebrowCount];
    eng::Sprite* blushItems[kBlushCount];
    eng::Sprite* lipsItems[kLipsCount];
    eng::Sprite* shadowItems[kShadowCount];
    eng::Sprite* hairItems[kHairCount];
    eng::Sprite* earringsItems[kEarringsCount];

    // Tool pages and their tools.
    eng::Layer* toolLayer1;
    eng::Layer* toolLayer2;
    eng::Layer* toolLayer3;
    eng::Layer* toolLayer4;
    eng::Sprite* lashesTool;
    eng::Sprite* eyelinerTool;
    eng::Sprite* eyebrowTool;
    eng::Sprite* blushIcon;
    eng::Sprite* blushBrush;
    eng::Sprite* lipstickIcon;
    eng::Sprite* lipstickTool;
    eng::Sprite* shadowIcon;
    eng::Sprite* shadowBrush;
    eng::Sprite* hairTool;
    eng::Sprite* earringsTool;
    // Invisible painting points of the dragged tools (children of toolLayer3).
    eng::Sprite* lipstickTip;
    eng::Sprite* brushTip;

    // Drawer flags: 1 while that category fills the drawer.
    int lashesOpen;
    int eyelinerOpen;
    int eyebrowOpen;
    int blushOpen;
    int lipsOpen;
    int shadowOpen;
    int hairOpen;
    int earringsOpen;
    int toolPage;       // 1..4, the page on screen
    int toolPageIndex;  // 0..3, what the page buttons step
    int scrollPage;     // 0..2, hair and earrings drawer page
    int activeTool;     // 0 none, 1 blush brush, 2 lipstick, 3 shadow brush, 4 brow pencil, 5 liner

    eng::Weak<eng::ParticleSystem> effectEmitter;
    eng::Weak<eng::ParticleSystem> effectEmitter2;
    eng::TouchListener* touchListener;

private:
    // Creation.
    void registerTouchListener();
    void resetState();
    void readScreenGeometry();
    void addMoreButton();
    void addFacePictures();
    void addButtonsAndDrawerFrame();
    void addThumbnails();
    void addToolPages();
    eng::Vec2 at(float x, float y) const;
    eng::Sprite* addSprite(eng::Node* parent, const char* file, float x, float y, int z, const char* name);
    eng::Layer* addToolLayer(int page, const char* name);

    // Drawers.
    void setScrollHints(int downOpacity, int upOpacity);
    void scrollDownStep();
    void scrollUpStep();
    bool toolPagesSliding() const;
    void slidePage(eng::Layer* layer, float direction);
    void pageForwardStep();
    void pageBackStep();

    // Touch began.
    bool onTouchBegan(eng::Touch& touch);
    void tapMoreButton();
    void goBack();
    void goForward();
    void tapToolsOfPage(eng::Vec2 location);
    void tapThumbnails(eng::Vec2 location);
    void pickUp(eng::Sprite* tool, int toolNumber);
    void chooseLashes(int n);
    void chooseEyeliner(int n);
    void chooseEyebrow(int n);
    void chooseBlush(int n);
    void chooseLips(int n);
    void chooseShadow(int n);
    void chooseHair(int n);
    void chooseEarrings(int n);
    eng::ParticleSystem* burst(const char* plist, float x, float y);
    void keepEmitter(eng::Weak<eng::ParticleSystem>& field, eng::ParticleSystem* emitter, const char* name);

    // Dragging.
    void onTouchMoved(eng::Touch& touch);
    void onTouchEnded(eng::Touch& touch);
};
