// Creation of the makeup table: every node it will ever show is built here.
#include "scenes/makeup/makeup_scene.h"

#include "app/button_wobbles.h"
#include "app/scene_scaffold.h"

namespace {

struct FacePicture {
    eng::Sprite* MakeUpScene::*field;
    const char* name;
    const char* file;
    float x, y;
    int opacity;
};

// Drawing order is the order of this list.
const FacePicture kFacePictures[] = {
    {&MakeUpScene::backgroundSprite, "backgroundSprite", "bg_makeup.png", 384, 512, 255},
    {&MakeUpScene::girlSprite, "girlSprite", "makeup_girl.png", 384, 512, 255},
    {&MakeUpScene::shadowBig, "shadowBig", "shadow_big_1.png", 380, 545, 0},
    {&MakeUpScene::closedEyesSprite, "closedEyesSprite", "makeup_clsoeeyes.png", 384, 512, 255},
    {&MakeUpScene::lashesBig, "lashesBig", "lances_big_1.png", 381, 535, 255},
    {&MakeUpScene::eyelinerBig, "eyelinerBig", "eyeline_big_1.png", 381, 537, 255},
    {&MakeUpScene::eyebrowBig, "eyebrowBig", "eyebrow_big_1.png", 381, 593, 0},
    {&MakeUpScene::baseEyebrowSprite, "baseEyebrowSprite", "eyebrow_big_1.png", 381, 593, 255},
    {&MakeUpScene::blushBig, "blushBig", "blush_big_1.png", 379, 451, 0},
    {&MakeUpScene::lipsBig, "lipsBig", "lips_big_1.png", 379, 386, 0},
    {&MakeUpScene::hairBig, "hairBig", "hair_big_1.png", 353, 495, 255},
    {&MakeUpScene::earringsBig, "earringsBig", "earrings_big_1.png", 381, 374, 0},
};

}  // namespace

MakeUpScene* MakeUpScene::create() { return game::createLayer<MakeUpScene>(); }

eng::Scene* MakeUpScene::createScene() { return game::createSceneWith<MakeUpScene>(); }

bool MakeUpScene::init() {
    if (!eng::Layer::init()) return false;
    listenToTouches(&MakeUpScene::onTouchBegan, &MakeUpScene::onTouchMoved, &MakeUpScene::onTouchEnded,
                    &MakeUpScene::onTouchCancelled);
    resetState();
    readGeometry(SizeSource::Window, LogFactors::Yes);
    addMoreButton();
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

void MakeUpScene::resetState() {
    for (size_t c = 0; c < drawers.size(); ++c) drawers[c].open = 0;
    toolPageIndex = 0;
    activeTool = 0;
    scrollPage = 0;
    toolPage = 1;
}

void MakeUpScene::addMoreButton() {
    moreButton = addSprite(this, "moreButton", "more_btn.png", at(710, 270), 100);
    moreButton->setScale(game::moreButtonRestScale(scaleFactorX, scaleFactorY));
    moreButton->runAction(game::moreButtonPulse(scaleFactorX, scaleFactorY));
}

void MakeUpScene::addFacePictures() {
    for (const FacePicture& face : kFacePictures) {
        eng::Sprite* sprite = addSprite(this, face.name, face.file, at(face.x, face.y), 0);
        sprite->setOpacity(face.opacity);
        this->*face.field = sprite;
    }
    drawers.addPictures();
    deskSprite = addSprite(this, "deskSprite", "desk.png", at(384, 82), 0);
}

void MakeUpScene::addButtonsAndDrawerFrame() {
    forwardButton = addSprite(this, "forwardButton", "Prew_btn.png", at(730, 860), 150);
    backButton = addSprite(this, "backButton", "next_btn.png", at(660, 860), 150);
    toolsNextButton = addSprite(this, "toolsNextButton", "next_btn.png", at(728, 80), 10);
    toolsPrevButton = addSprite(this, "toolsPrevButton", "Prew_btn.png", at(40, 80), 10);
    toolsPrevButton->setOpacity(100);
    // The two arrow pictures are drawn for the scene's forward and back buttons;
    // the page buttons use them the other way round, so they show them mirrored
    // to point the way their page turns.
    toolsNextButton->setFlippedX(true);
    toolsPrevButton->setFlippedX(true);
    scrollDownButton = addSprite(this, "scrollDownButton", "down_btn.png", at(-40, 235), 10);
    scrollUpButton = addSprite(this, "scrollUpButton", "up_btn.png", at(-40, 825), 10);
    scrollUpButton->setOpacity(100);
    drawerPanel = addSprite(this, "drawerPanel", "desk small objects.png", at(-60, 530), 0);
    drawers.setFrame(drawerPanel, scrollDownButton, scrollUpButton);
}

eng::Layer* MakeUpScene::addToolLayer(int page, const char* name) {
    eng::Layer* layer = eng::Layer::create();
    layer->setName(name);
    layer->setPosition(page == 1 ? 0 : kPageWidth * visibleSize.width / 768.0f, 0);
    addChild(layer, 100);
    return layer;
}

void MakeUpScene::addToolPages() {
    auto addTool = [this](eng::Layer* layer, const char* file, float x, float y, const char* name) {
        return addSprite(layer, name, file, at(x, y), 10);
    };
    auto addTip = [this](const char* name) {
        eng::Sprite* tip = addSprite(toolLayer3, name, "Icon-Small.png", activity::kParkedMarkers, -10);
        tip->setOpacity(0);
        return tip;
    };

    toolLayer1 = addToolLayer(1, "toolLayer1");
    lashesTool = addTool(toolLayer1, "tool_eyelence.png", 550, 70, "lashesTool");
    eyelinerTool = addTool(toolLayer1, "Mu_eyeliner_1.png", 200, 70, "eyelinerTool");

    toolLayer2 = addToolLayer(2, "toolLayer2");
    eyebrowTool = addTool(toolLayer2, "tool_eyebrow.png", 200, 70, "eyebrowTool");
    blushIcon = addTool(toolLayer2, "blushExtra.png", 500, 110, "blushIcon");
    blushBrush = addTool(toolLayer2, "blush_tool.png", 600, 80, "blushBrush");

    toolLayer3 = addToolLayer(3, "toolLayer3");
    lipstickTip = addTip("lipstickTip");
    lipstickIcon = addTool(toolLayer3, "2_lipstickicon.png", 180, 60, "lipstickIcon");
    lipstickTool = addTool(toolLayer3, "2_lipstick.png", 220, 110, "lipstickTool");
    brushTip = addTip("brushTip");
    shadowIcon = addTool(toolLayer3, "Mu_Shadow_tool.png", 500, 100, "shadowIcon");
    shadowBrush = addTool(toolLayer3, "Mu_shawow_brush.png", 570, 60, "shadowBrush");

    toolLayer4 = addToolLayer(4, "toolLayer4");
    hairTool = addTool(toolLayer4, "tool_hairicon.png", 220, 80, "hairTool");
    earringsTool = addTool(toolLayer4, "earring-tool.png", 550, 80, "earringsTool");
    drawers.addOpeners([this](int page) { return toolLayer(page); }, 10);
}

eng::Layer* MakeUpScene::toolLayer(int page) const {
    eng::Layer* const layers[kPageCount] = {toolLayer1, toolLayer2, toolLayer3, toolLayer4};
    return layers[page - 1];
}
