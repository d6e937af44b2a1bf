// The five painting tools: dragged over the face they bring the chosen picture
// in three opacity steps per move; released, they glide back to the desk.
// The finger that picked a tool up owns it: other fingers neither drag nor
// release it, and a cancelled owning touch sends it home.
#include "scenes/makeup/makeup_scene.h"

namespace {

constexpr int kPaintStep = 3;
constexpr int kCompletionMark = 246;
constexpr int kFullyPainted = 244;  // above this a move only settles at 255
constexpr int kBaseBrowWhilePainting = 100;
constexpr float kReturnHome = 1.0f;
constexpr int kNoFinger = -1;

using S = MakeUpScene;

struct PaintingTool {
    eng::Sprite* S::*tool;
    eng::Sprite* S::*tip;  // null: the tool itself is the painting point
    eng::Vec2 tipOffset;
    S::Category paints;       // the category whose face picture it paints
    void (S::*completion)();  // null: none
    eng::Vec2 home;           // design position on its page
};

constexpr eng::Vec2 kBrushOffset{-50, 30};
// activeTool 1..5, in its order.
const PaintingTool kPaintingTools[] = {
    {&S::blushBrush, nullptr, {}, S::Blush, &S::blush_prt, {600, 80}},
    {&S::lipstickTool, &S::lipstickTip, {0, 54}, S::Lips, &S::lips_prt, {220, 110}},
    {&S::shadowBrush, &S::brushTip, kBrushOffset, S::Shadow, &S::eyes_prt, {570, 60}},
    {&S::eyebrowTool, &S::brushTip, kBrushOffset, S::Eyebrow, nullptr, {200, 70}},
    {&S::eyelinerTool, &S::brushTip, kBrushOffset, S::Eyeliner, nullptr, {200, 70}},
};
constexpr int kToolCount = 5;

bool isPaintingTool(int activeTool) { return activeTool >= 1 && activeTool <= kToolCount; }
const PaintingTool& paintingTool(int activeTool) { return kPaintingTools[activeTool - 1]; }

}  // namespace

// The painting tool hit on the page on screen, or 0. Asked when no opener
// was hit, it finds the brushes that open no drawer.
int MakeUpScene::brushAt(eng::Vec2 location) const {
    for (int n = 1; n <= kToolCount; ++n) {
        const PaintingTool& t = paintingTool(n);
        if (drawers.row(t.paints).page == toolPage && activity::hit(this->*t.tool, location)) return n;
    }
    return 0;
}

// The painting tool an opener also is, or 0.
int MakeUpScene::paintingToolOf(const eng::Sprite* opener) const {
    for (int n = 1; n <= kToolCount; ++n) {
        if (this->*paintingTool(n).tool == opener) return n;
    }
    return 0;
}

// A tool another finger holds stays with that finger.
void MakeUpScene::pickUp(int toolNumber, int finger) {
    if (isPaintingTool(activeTool) && activeTouch != finger) return;
    activeTool = toolNumber;
    activeTouch = finger;
    // A tool still gliding home would otherwise be pulled away from the finger.
    (this->*paintingTool(toolNumber).tool)->stopAllActions();
}

void MakeUpScene::onTouchMoved(eng::Touch& touch) {
    const eng::Vec2 location = touch.getLocation();
    eng::log("%3.0f %3.0f", static_cast<double>(location.x), static_cast<double>(location.y));
    if (!isPaintingTool(activeTool) || touch.id != activeTouch) return;

    const PaintingTool& t = paintingTool(activeTool);
    eng::Sprite* tool = this->*t.tool;
    eng::Sprite* tip = t.tip ? this->*t.tip : nullptr;
    eng::Sprite* painted = drawers[t.paints].picture;
    // The tool's page layer stands at x = 0 while its page is on screen.
    tool->setPosition(location);
    if (tip) {
        tip->setPosition(location + eng::Vec2{t.tipOffset.x * visibleSize.width / 768.0f,
                                              t.tipOffset.y * visibleSize.height / 1024.0f});
    }
    const eng::Sprite* paintingPoint = tip ? tip : tool;
    if (!paintingPoint->getBoundingBox().intersectsRect(painted->getBoundingBox())) return;

    const bool eyebrowPencil = t.paints == Eyebrow;
    if (eyebrowPencil) baseEyebrowSprite->setOpacity(kBaseBrowWhilePainting);
    if (painted->getOpacity() > kFullyPainted) {
        painted->setOpacity(255);
        if (eyebrowPencil) baseEyebrowSprite->setOpacity(0);
        return;
    }
    painted->setOpacity(painted->getOpacity() + kPaintStep);
    if (painted->getOpacity() == kCompletionMark && t.completion) (this->*t.completion)();
}

void MakeUpScene::onTouchEnded(eng::Touch& touch) {
    const eng::Vec2 location = touch.getLocation();
    eng::log("X==>%f,Y==%f", static_cast<double>(location.x), static_cast<double>(location.y));
    if (touch.id == activeTouch) sendToolHome();
}

void MakeUpScene::onTouchCancelled(eng::Touch& touch) {
    if (touch.id == activeTouch) sendToolHome();
}

// Parks the tip marker and glides the held tool back to its place on the desk.
void MakeUpScene::sendToolHome() {
    activeTouch = kNoFinger;
    if (!isPaintingTool(activeTool)) return;

    const PaintingTool& t = paintingTool(activeTool);
    if (t.tip) (this->*t.tip)->setPosition(activity::kParkedMarkers);
    (this->*t.tool)
        ->runAction(eng::EaseSineIn::create(eng::MoveTo::create(kReturnHome, at(t.home.x, t.home.y))));
    activeTool = 0;
}
