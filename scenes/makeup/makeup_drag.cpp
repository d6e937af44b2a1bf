// The five painting tools: dragged over the face they bring the chosen picture
// in three opacity steps per move; released, they glide back to the desk.
// The finger that picked a tool up owns it: other fingers neither drag nor
// release it, and a cancelled owning touch sends it home.
#include "scenes/makeup/makeup_internal.h"
#include "scenes/makeup/makeup_scene.h"

namespace {

constexpr int kPaintStep = 3;
constexpr int kCompletionMark = 246;
constexpr int kFullyPainted = 244;  // above this a move only settles at 255
constexpr int kBaseBrowWhilePainting = 100;
constexpr float kReturnHome = 1.0f;
constexpr int kNoFinger = -1;

struct PaintingTool {
    eng::Sprite* tool;
    eng::Sprite* tip;  // null: the tool itself is the painting point
    eng::Vec2 tipOffset;
    eng::Sprite* painted;
    void (MakeUpScene::*completion)();  // null: none
    eng::Vec2 home;                     // design position on its page
};

// activeTool 1..5; the rest is no tool.
bool isPaintingTool(int activeTool) { return activeTool >= 1 && activeTool <= 5; }

PaintingTool paintingTool(const MakeUpScene& s, int activeTool) {
    const eng::Vec2 brushOffset{-50, 30};
    switch (activeTool) {
        case 1:
            return {s.blushBrush, nullptr, {}, s.blushBig, &MakeUpScene::blush_prt, {600, 80}};
        case 2:
            return {s.lipstickTool, s.lipstickTip, {0, 54}, s.lipsBig, &MakeUpScene::lips_prt, {220, 110}};
        case 3:
            return {s.shadowBrush, s.brushTip, brushOffset, s.shadowBig, &MakeUpScene::eyes_prt, {570, 60}};
        case 4:
            return {s.eyebrowTool, s.brushTip, brushOffset, s.eyebrowBig, nullptr, {200, 70}};
        default:
            return {s.eyelinerTool, s.brushTip, brushOffset, s.eyelinerBig, nullptr, {200, 70}};
    }
}

}  // namespace

// A tool another finger holds stays with that finger.
void MakeUpScene::pickUp(int toolNumber, int finger) {
    if (isPaintingTool(activeTool) && activeTouch != finger) return;
    activeTool = toolNumber;
    activeTouch = finger;
    // A tool still gliding home would otherwise be pulled away from the finger.
    paintingTool(*this, toolNumber).tool->stopAllActions();
}

void MakeUpScene::onTouchMoved(eng::Touch& touch) {
    const eng::Vec2 location = touch.getLocation();
    eng::log("%3.0f %3.0f", static_cast<double>(location.x), static_cast<double>(location.y));
    if (!isPaintingTool(activeTool) || touch.id != activeTouch) return;

    const PaintingTool t = paintingTool(*this, activeTool);
    // The tool's page layer stands at x = 0 while its page is on screen.
    t.tool->setPosition(location);
    if (t.tip) {
        t.tip->setPosition(location + eng::Vec2{t.tipOffset.x * visibleSize.width / 768.0f,
                                                t.tipOffset.y * visibleSize.height / 1024.0f});
    }
    const eng::Sprite* paintingPoint = t.tip ? t.tip : t.tool;
    if (!paintingPoint->getBoundingBox().intersectsRect(t.painted->getBoundingBox())) return;

    const bool eyebrowPencil = activeTool == 4;
    if (eyebrowPencil) baseEyebrowSprite->setOpacity(kBaseBrowWhilePainting);
    if (t.painted->getOpacity() > kFullyPainted) {
        t.painted->setOpacity(255);
        if (eyebrowPencil) baseEyebrowSprite->setOpacity(0);
        return;
    }
    t.painted->setOpacity(t.painted->getOpacity() + kPaintStep);
    if (t.painted->getOpacity() == kCompletionMark && t.completion) (this->*t.completion)();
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
    if (activeTool == 2) {
        lipstickTip->setPosition(makeup::kTipParking);
    } else if (activeTool >= 3 && activeTool <= 5) {
        brushTip->setPosition(makeup::kTipParking);
    }
    activeTouch = kNoFinger;
    if (!isPaintingTool(activeTool)) return;

    const PaintingTool t = paintingTool(*this, activeTool);
    t.tool->runAction(eng::EaseSineIn::create(eng::MoveTo::create(kReturnHome, at(t.home.x, t.home.y))));
    activeTool = 0;
}
