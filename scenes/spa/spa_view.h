// The spa treatment: the girl's face above a desk of tools in five phases.
// Tools are picked up when a touch begins on them, follow the finger and work
// on the face while it moves, and slide back to the desk when it ends.
#pragma once

#include "platform/engine/engine.h"
#include "scenes/activity/activity_layer.h"
#include "scenes/spa/spa_tool_rule.h"

class spa_view : public ActivityLayer {
public:
    spa_view();
    static constexpr int kHairCount = 8;
    static constexpr int kPimpleCount = 10;
    static constexpr int kDropCount = 10;

    using LoopSound = spa::LoopSound;
    using Wash = spa::Wash;
    using ToolRule = spa::ToolRule;

    static spa_view* create();
    static eng::Scene* createScene();
    bool init() override;
    const char* className() const override { return "spa_view"; }
    void describeFields(eng::FieldSink& sink) const override;
    // Silences the looping tool sounds still held when the scene is left.
    void onExit() override;

    // --- touch handlers --------------------------------------------------------
    bool touchBegan(eng::Touch& touch);
    void touchMoved(eng::Touch& touch);
    void touchEnded(eng::Touch& touch);
    void touchCancelled(eng::Touch& touch);
    void willLeave() override;
    // Switched off, a held tool's loop stops; it starts again with the next move.
    void soundSwitched() override;

    // --- phases and the small operations the touch handlers call ---------------
    // Forward swaps: phase N's set leaves to the left, N + 1's comes in.
    void Remove_Phase_1() { swapDesk(1, 2); }
    void Remove_Phase_2() { swapDesk(2, 3); }
    void Remove_Phase_3() { swapDesk(3, 4); }
    void Remove_Phase_4() { swapDesk(4, 5); }
    // Back swaps: phase N + 1's set leaves to the right, N's comes back.
    void Return_Phase_1() { swapDesk(2, 1); }
    void Return_Phase_2() { swapDesk(3, 2); }
    void Return_Phase_3() { swapDesk(4, 3); }
    void Return_Phase_4() { swapDesk(5, 4); }
    void Next_MakeUp();
    void Prev_MakeUp();
    void EyeMask1();
    void EyeMask2();
    void TapSound2();
    void ParticalCleanStars();
    void loadparticals();

    static constexpr int kWashCount = 4;

    // --- nodes, in the order the scene creates them ------------------------------
    eng::Sprite* background = nullptr;
    eng::Sprite* moreButton = nullptr;
    eng::Sprite* face = nullptr;
    eng::Sprite* eyesOpen = nullptr;
    eng::Sprite* eyesClosed = nullptr;
    eng::Sprite* towelHead = nullptr;
    eng::Sprite* dirtLayer = nullptr;
    eng::Sprite* eyebrows = nullptr;
    eng::Sprite* browHairs[kHairCount] = {};
    eng::Sprite* soapMask = nullptr;
    eng::Sprite* scrubMask = nullptr;
    eng::Sprite* pinkMask = nullptr;
    eng::Sprite* faceMask = nullptr;
    eng::Sprite* faceArea = nullptr;
    eng::Sprite* desk = nullptr;
    eng::Sprite* soapPlate = nullptr;
    eng::Sprite* soap = nullptr;
    eng::Sprite* phaseForwardButton = nullptr;
    eng::Sprite* phaseBackButton = nullptr;
    eng::Sprite* scrubPlate = nullptr;
    eng::Sprite* scrubber = nullptr;
    eng::Sprite* clumberTool = nullptr;
    eng::Sprite* eyeMaskToolLeft = nullptr;
    eng::Sprite* eyeMaskToolRight = nullptr;
    eng::Sprite* eyeMaskOnLeft = nullptr;
    eng::Sprite* eyeMaskOnRight = nullptr;
    eng::Sprite* pinkMaskBowl = nullptr;
    eng::Sprite* pinkBrush = nullptr;
    eng::Sprite* faceMaskBowl = nullptr;
    eng::Sprite* faceMaskBrush = nullptr;
    eng::Sprite* tweezers = nullptr;
    eng::Sprite* pimpleRemover = nullptr;
    eng::Sprite* pimpleBrush = nullptr;
    eng::Sprite* brushTip = nullptr;
    eng::Sprite* tweezerTip = nullptr;
    eng::Sprite* eyeTargetLeft = nullptr;
    eng::Sprite* eyeTargetRight = nullptr;
    eng::Sprite* pimples[kPimpleCount] = {};
    eng::Sprite* drops[kDropCount] = {};
    eng::Sprite* backButton = nullptr;
    eng::Sprite* forwardButton = nullptr;
    // Each set is made among the nodes above, after its own phase's tools.
    Wash washes[kWashCount];

    // --- state -----------------------------------------------------------------
    int phase = 0;
    int phaseStep = 0;
    int activeTool = 0;
    int activeTouch = -1;  // the finger that holds activeTool, -1 none
    int tweezerSoundPlayed = 0;
    int pimpleSoundPlayed = 0;

    eng::Weak<eng::ParticleSystem> starsEmitter;
    eng::Weak<eng::Animation> pinchAnimation;
    eng::Weak<eng::Animate> pinchAction;

    static constexpr int kToolCount = 16;
    // Tool 1..16.
    static const ToolRule& toolRule(int tool);

private:
    eng::Scene* createSameScene() const override { return createScene(); }

    // layout
    eng::ParticleSystem* addSpray(const char* name);
    void createFaceNodes();
    void createDeskNodes();
    void createSpotsAndButtons();
    void addWashSet(int wash);
    eng::Sprite* addSpot(const char* array, int i, const char* file, eng::Vec2 place);
    void startMoreButtonIdleWobble();

    // phases
    void sceneForward();
    void sceneBack();
    void phaseForward();
    void phaseBack();
    void enterPhase(int next, bool forward);
    void wobbleSceneButton(eng::Sprite* button);
    void swapDesk(int from, int to);
    void placeMask(int maskPhase, float x);
    void moveDeskSet(int setPhase, float x);
    void bringDeskSet(int setPhase);
    eng::Sprite* maskOf(int maskPhase) const;

    // touches
    void tapMoreButton();
    void tryPickUp(int tool, eng::Vec2 point, int finger);
    void tryTakeEyeMaskOff(eng::Sprite* maskOnFace, const eng::Sprite* deskTool, eng::Vec2 point);
    bool holdsTool() const;
    void releaseTool(int tool);
    void letGo(int tool);
    void takeHeldToolAway();
    void openEyes();
    void closeEyes();
    Wash& washOf(const ToolRule& rule);
    void startLoop(LoopSound& slot, const char* file);
    void stopLoop(LoopSound& slot);
    void stopAllLoops();

    // effects, one per kind of tool
    void lather(const ToolRule& rule, eng::Vec2 point);
    void shower(const ToolRule& rule, eng::Vec2 point);
    void dryWithTowel(const ToolRule& rule, eng::Vec2 point);
    void dragEyeMask(const ToolRule& rule, eng::Vec2 point);
    void pluckWithTweezers(const ToolRule& rule, eng::Vec2 point);
    void brushPimples(const ToolRule& rule, eng::Vec2 point);
    void followWithTip(const ToolRule& rule, eng::Vec2 point);
    void rinseChime(const eng::Sprite* mask, int& chimed);
    void rinseDirt(eng::Vec2 point);
    void wetDrops();
    void dryDrops();

    static const ToolRule kTools[kToolCount];
};

// Opacity arithmetic of the treatment, one step per move event, and the slide
// of what is put down.
namespace spa {
int latherStep(int opacity);  // +5 below 250, else 255
int rinseStep(int opacity);   // -3 above 4, else 0
int wetStep(int opacity);     // +3 up to 244, else 255

// The 1 s slide, eased in on a sine curve, of a tool going home or of a
// towel or eye mask falling to kFallenY, below the screen.
eng::FiniteTimeAction* easedMove(eng::Vec2 to);
inline constexpr float kFallenY = -600;
}  // namespace spa
