// Creation of the makeup table: every node it will ever show is built here.
#include "scenes/makeup/makeup_scene.h"

#include "game/button_wobbles.h"
#include "game/scene_scaffold.h"

namespace {

using S = MakeUpScene;
using Row = activity::SpriteRow<MakeUpScene>;

// The more button, then the face pictures bottom to top.
const Row kFacePictures[] = {
    {&S::moreButton, "moreButton", "more_btn.png", 710, 270, 100},
    {&S::backgroundSprite, "backgroundSprite", "bg_makeup.png", 384, 512, 0},
    {&S::girlSprite, "girlSprite", "makeup_girl.png", 384, 512, 0},
    {&S::shadowBig, "shadowBig", "shadow_big_1.png", 380, 545, 0, 0},
    {&S::closedEyesSprite, "closedEyesSprite", "makeup_clsoeeyes.png", 384, 512, 0},
    {&S::lashesBig, "lashesBig", "lances_big_1.png", 381, 535, 0},
    {&S::eyelinerBig, "eyelinerBig", "eyeline_big_1.png", 381, 537, 0},
    {&S::eyebrowBig, "eyebrowBig", "eyebrow_big_1.png", 381, 593, 0, 0},
    {&S::baseEyebrowSprite, "baseEyebrowSprite", "eyebrow_big_1.png", 381, 593, 0},
    {&S::blushBig, "blushBig", "blush_big_1.png", 379, 451, 0, 0},
    {&S::lipsBig, "lipsBig", "lips_big_1.png", 379, 386, 0, 0},
    {&S::hairBig, "hairBig", "hair_big_1.png", 353, 495, 0},
    {&S::earringsBig, "earringsBig", "earrings_big_1.png", 381, 374, 0, 0},
};

// Added after the categories' own face pictures.
const Row kDeskAndButtons[] = {
    {&S::deskSprite, "deskSprite", "desk.png", 384, 82, 0},
    {&S::forwardButton, "forwardButton", "Prew_btn.png", 730, 860, 150},
    {&S::backButton, "backButton", "next_btn.png", 660, 860, 150},
    {&S::toolsNextButton, "toolsNextButton", "next_btn.png", 728, 80, 10},
    {&S::toolsPrevButton, "toolsPrevButton", "Prew_btn.png", 40, 80, 10, 100},
};

// The tools of each page, in their layers; the two tips are parked once made.
const Row kTools[] = {
    {&S::lashesTool, "lashesTool", "tool_eyelence.png", 550, 70, 10, 255, &S::toolLayer1},
    {&S::eyelinerTool, "eyelinerTool", "Mu_eyeliner_1.png", 200, 70, 10, 255, &S::toolLayer1},
    {&S::eyebrowTool, "eyebrowTool", "tool_eyebrow.png", 200, 70, 10, 255, &S::toolLayer2},
    {&S::blushIcon, "blushIcon", "blushExtra.png", 500, 110, 10, 255, &S::toolLayer2},
    {&S::blushBrush, "blushBrush", "blush_tool.png", 600, 80, 10, 255, &S::toolLayer2},
    {&S::lipstickTip, "lipstickTip", "Icon-Small.png", 0, 0, -10, 0, &S::toolLayer3},
    {&S::lipstickIcon, "lipstickIcon", "2_lipstickicon.png", 180, 60, 10, 255, &S::toolLayer3},
    {&S::lipstickTool, "lipstickTool", "2_lipstick.png", 220, 110, 10, 255, &S::toolLayer3},
    {&S::brushTip, "brushTip", "Icon-Small.png", 0, 0, -10, 0, &S::toolLayer3},
    {&S::shadowIcon, "shadowIcon", "Mu_Shadow_tool.png", 500, 100, 10, 255, &S::toolLayer3},
    {&S::shadowBrush, "shadowBrush", "Mu_shawow_brush.png", 570, 60, 10, 255, &S::toolLayer3},
    {&S::hairTool, "hairTool", "tool_hairicon.png", 220, 80, 10, 255, &S::toolLayer4},
    {&S::earringsTool, "earringsTool", "earring-tool.png", 550, 80, 10, 255, &S::toolLayer4},
};

eng::Layer* MakeUpScene::*const kToolLayers[] = {&S::toolLayer1, &S::toolLayer2, &S::toolLayer3,
                                                 &S::toolLayer4};

}  // namespace

MakeUpScene* MakeUpScene::create() { return game::createLayer<MakeUpScene>(); }

eng::Scene* MakeUpScene::createScene() { return game::createSceneWith<MakeUpScene>(); }

bool MakeUpScene::init() {
    if (!eng::Layer::init()) return false;
    listenToTouches(&MakeUpScene::onTouchBegan, &MakeUpScene::onTouchMoved, &MakeUpScene::onTouchEnded,
                    &MakeUpScene::onTouchCancelled);
    // The state fields, the drawer flags among them, start at their initial values.
    readGeometry();
    addFacePictures();
    addButtonsAndDrawerFrame();
    drawers.addThumbnails();
    addToolPages();
    buildToolbar();
    return true;
}

void MakeUpScene::describeFields(eng::FieldSink& sink) const {
    drawers.describe(sink);
    sink.field("toolPage", toolPage);
    sink.field("toolPageIndex", toolPageIndex);
    sink.field("scrollPage", scrollPage);
    sink.field("activeTool", activeTool);
    sink.field("toolbarClosed", toolbarClosed);
}

void MakeUpScene::addFacePictures() {
    addRows<MakeUpScene>(kFacePictures);
    moreButton->setScale(game::moreButtonRestScale(scaleFactorX, scaleFactorY));
    moreButton->runAction(game::moreButtonPulse(scaleFactorX, scaleFactorY));
    drawers.addPictures();
}

void MakeUpScene::addButtonsAndDrawerFrame() {
    addRows<MakeUpScene>(kDeskAndButtons);
    // The two arrow pictures are drawn for the scene's forward and back buttons;
    // the page buttons use them the other way round, so they show them mirrored
    // to point the way their page turns.
    toolsNextButton->setFlippedX(true);
    toolsPrevButton->setFlippedX(true);
    drawers.addFrame("desk small objects.png", drawerPanel, scrollDownButton, scrollUpButton);
}

// Page 1 stands on screen, the others one page width to the right each.
void MakeUpScene::addToolPages() {
    for (int page = 1; page <= kPageCount; ++page) {
        eng::Layer* layer = eng::Layer::create();
        layer->setName(eng::format("toolLayer%d", page));
        layer->setPosition(page == 1 ? 0 : kPageWidth * visibleSize.width / 768.0f, 0);
        addChild(layer, 100);
        this->*kToolLayers[page - 1] = layer;
    }
    addRows<MakeUpScene>(kTools);
    lipstickTip->setPosition(activity::kParkedMarkers);
    brushTip->setPosition(activity::kParkedMarkers);
    drawers.addOpeners([this](int page) { return toolLayer(page); }, 10);
}

eng::Layer* MakeUpScene::toolLayer(int page) const { return this->*kToolLayers[page - 1]; }
