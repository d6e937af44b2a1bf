// Creation of the makeup table: every node it will ever show is built here.
#include "scenes/makeup/makeup_scene.h"

#include <string>

#include "app/button_wobbles.h"
#include "app/globals.h"
#include "app/scene_scaffold.h"
#include "scenes/makeup/makeup_internal.h"

namespace {

using makeup::kPageWidth;
using makeup::kThumbnailParking;
using makeup::kTipParking;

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

struct ThumbnailList {
    eng::Sprite** items;
    int count;
    const char* name;
    const char* filePrefix;
};

}  // namespace

MakeUpScene* MakeUpScene::create() { return game::createLayer<MakeUpScene>(); }

eng::Scene* MakeUpScene::createScene() { return game::createSceneWith<MakeUpScene>(); }

bool MakeUpScene::init() {
    if (!eng::Layer::init()) return false;
    registerTouchListener();
    resetState();
    readScreenGeometry();
    addMoreButton();
    addFacePictures();
    addButtonsAndDrawerFrame();
    addThumbnails();
    addToolPages();
    buildToolbar(scaleFactorX, scaleFactorY);
    return true;
}

void MakeUpScene::describeFields(eng::FieldSink& sink) const {
    sink.field("lashesOpen", lashesOpen);
    sink.field("eyelinerOpen", eyelinerOpen);
    sink.field("eyebrowOpen", eyebrowOpen);
    sink.field("blushOpen", blushOpen);
    sink.field("lipsOpen", lipsOpen);
    sink.field("shadowOpen", shadowOpen);
    sink.field("hairOpen", hairOpen);
    sink.field("earringsOpen", earringsOpen);
    sink.field("toolPage", toolPage);
    sink.field("toolPageIndex", toolPageIndex);
    sink.field("scrollPage", scrollPage);
    sink.field("activeTool", activeTool);
    sink.field("toolbarClosed", toolbarClosed);
}

void MakeUpScene::registerTouchListener() {
    touchListener = eng::TouchListener::create();
    touchListener->setSwallowTouches(true);
    touchListener->onTouchBegan = [this](eng::Touch& touch) { return onTouchBegan(touch); };
    touchListener->onTouchMoved = [this](eng::Touch& touch) { onTouchMoved(touch); };
    touchListener->onTouchEnded = [this](eng::Touch& touch) { onTouchEnded(touch); };
    addTouchListener(touchListener);
}

void MakeUpScene::resetState() {
    lashesOpen = eyelinerOpen = eyebrowOpen = blushOpen = 0;
    lipsOpen = shadowOpen = hairOpen = earringsOpen = 0;
    toolPageIndex = 0;
    activeTool = 0;
    scrollPage = 0;
    toolPage = 1;
}

void MakeUpScene::readScreenGeometry() {
    visibleSize = eng::Director::instance().getWinSize();
    game::logSceneSize(visibleSize);
    scaleFactorX = visibleSize.width / 768.0f;
    scaleFactorY = visibleSize.height / 1024.0f;
    game::logScaleFactors(scaleFactorX, scaleFactorY);
}

eng::Vec2 MakeUpScene::at(float x, float y) const { return game::designPoint(visibleSize, x, y); }

eng::Sprite* MakeUpScene::addSprite(eng::Node* parent, const char* file, float x, float y, int z,
                                    const char* name) {
    eng::Sprite* sprite = eng::Sprite::create(file);
    sprite->setName(name);
    sprite->setScale(scaleFactorX, scaleFactorY);
    sprite->setPosition(at(x, y));
    parent->addChild(sprite, z);
    return sprite;
}

void MakeUpScene::addMoreButton() {
    moreButton = addSprite(this, "more_btn.png", 710, 270, 100, "moreButton");
    moreButton->setScale(game::moreButtonRestScale(scaleFactorX, scaleFactorY));
    moreButton->runAction(game::moreButtonPulse(scaleFactorX, scaleFactorY));
}

void MakeUpScene::addFacePictures() {
    for (const FacePicture& face : kFacePictures) {
        eng::Sprite* sprite = addSprite(this, face.file, face.x, face.y, 0, face.name);
        sprite->setOpacity(face.opacity);
        this->*face.field = sprite;
    }
    deskSprite = addSprite(this, "desk.png", 384, 82, 0, "deskSprite");
}

void MakeUpScene::addButtonsAndDrawerFrame() {
    forwardButton = addSprite(this, "Prew_btn.png", 730, 860, 150, "forwardButton");
    backButton = addSprite(this, "next_btn.png", 660, 860, 150, "backButton");
    toolsNextButton = addSprite(this, "next_btn.png", 728, 80, 10, "toolsNextButton");
    toolsPrevButton = addSprite(this, "Prew_btn.png", 40, 80, 10, "toolsPrevButton");
    toolsPrevButton->setOpacity(100);
    scrollDownButton = addSprite(this, "down_btn.png", -40, 235, 10, "scrollDownButton");
    scrollUpButton = addSprite(this, "up_btn.png", -40, 825, 10, "scrollUpButton");
    scrollUpButton->setOpacity(100);
    drawerPanel = addSprite(this, "desk small objects.png", -60, 530, 0, "drawerPanel");
}

void MakeUpScene::addThumbnails() {
    const ThumbnailList lists[] = {
        {lashesItems, kLashesCount, "lashesItems", "lances_small_"},
        {eyelinerItems, kEyelinerCount, "eyelinerItems", "eyeline_small_"},
        {eyebrowItems, kEyebrowCount, "eyebrowItems", "eyebrow_small_"},
        {blushItems, kBlushCount, "blushItems", "blush_small_"},
        {lipsItems, kLipsCount, "lipsItems", "lips_small_"},
        {shadowItems, kShadowCount, "shadowItems", "shadow_small_"},
        {hairItems, kHairCount, "hairItems", "hair_small_"},
        {earringsItems, kEarringsCount, "earringsItems", "earrings_small_"},
    };
    for (const ThumbnailList& list : lists) {
        for (int i = 0; i < list.count; ++i) {
            const std::string file = list.filePrefix + std::to_string(i + 1) + ".png";
            const std::string name = std::string(list.name) + "[" + std::to_string(i) + "]";
            eng::Sprite* item = eng::Sprite::create(file);
            item->setName(name);
            item->setScale(scaleFactorX, scaleFactorY);
            item->setPosition(kThumbnailParking);
            addChild(item, 0);
            list.items[i] = item;
        }
    }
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
        return addSprite(layer, file, x, y, 10, name);
    };
    auto addTip = [this](const char* name) {
        eng::Sprite* tip = addSprite(toolLayer3, "Icon-Small.png", 0, 0, -10, name);
        tip->setOpacity(0);
        tip->setPosition(kTipParking);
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
}
