// The spa treatment: the girl's face above a desk of tools in five phases.
// Tools are picked up when a touch begins on them, follow the finger and work
// on the face while it moves, and slide back to the desk when it ends.
#pragma once

#include "platform/engine/engine.h"
#include "scenes/activity/activity_layer.h"

class spa_view : public ActivityLayer {
public:
    spa_view();
    static constexpr int kHairCount = 8;
    static constexpr int kPimpleCount = 10;
    static constexpr int kDropCount = 10;

    // A looping tool sound: the effect id while it plays, and whether it plays.
    struct LoopSound {
        unsigned id = 0;
        int playing = 0;
    };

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
    void Remove_Phase_1();
    void Remove_Phase_2();
    void Remove_Phase_3();
    void Remove_Phase_4();
    void Return_Phase_1();
    void Return_Phase_2();
    void Return_Phase_3();
    void Return_Phase_4();
    void Next_MakeUp();
    void Prev_MakeUp();
    void EyeMask1();
    void EyeMask2();
    void TapSound2();
    void ParticalCleanStars();
    void loadparticals();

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
    eng::Sprite* shower1 = nullptr;
    eng::Sprite* deskTowel1 = nullptr;
    eng::Sprite* bigTowel1 = nullptr;
    eng::Weak<eng::ParticleSystem> spray1;
    eng::Sprite* phaseForwardButton = nullptr;
    eng::Sprite* phaseBackButton = nullptr;
    eng::Sprite* scrubPlate = nullptr;
    eng::Sprite* scrubber = nullptr;
    eng::Sprite* clumberTool = nullptr;
    eng::Sprite* eyeMaskToolLeft = nullptr;
    eng::Sprite* eyeMaskToolRight = nullptr;
    eng::Sprite* eyeMaskOnLeft = nullptr;
    eng::Sprite* eyeMaskOnRight = nullptr;
    eng::Sprite* shower2 = nullptr;
    eng::Sprite* deskTowel2 = nullptr;
    eng::Weak<eng::ParticleSystem> spray2;
    eng::Sprite* bigTowel2 = nullptr;
    eng::Sprite* pinkMaskBowl = nullptr;
    eng::Sprite* pinkBrush = nullptr;
    eng::Sprite* shower3 = nullptr;
    eng::Sprite* deskTowel3 = nullptr;
    eng::Weak<eng::ParticleSystem> spray3;
    eng::Sprite* bigTowel3 = nullptr;
    eng::Sprite* faceMaskBowl = nullptr;
    eng::Sprite* faceMaskBrush = nullptr;
    eng::Sprite* shower4 = nullptr;
    eng::Sprite* deskTowel4 = nullptr;
    eng::Weak<eng::ParticleSystem> spray4;
    eng::Sprite* bigTowel4 = nullptr;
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

    // --- state -----------------------------------------------------------------
    int phase = 0;
    int phaseStep = 0;
    int activeTool = 0;
    int activeTouch = -1;  // the finger that holds activeTool, -1 none
    int soapApplied = 0;
    int scrubApplied = 0;
    int pinkMaskApplied = 0;
    int faceMaskApplied = 0;

    LoopSound soapLoop{};
    LoopSound shower1Loop{};
    LoopSound scrubberLoop{};
    LoopSound shower2Loop{};
    LoopSound pinkBrushLoop{};
    LoopSound shower3Loop{};
    LoopSound faceMaskBrushLoop{};
    LoopSound shower4Loop{};

    // "Towel (4).mp3" has sounded for this mask.
    int soapMaskChimed = 0;
    int scrubMaskChimed = 0;
    int pinkMaskChimed = 0;
    int faceMaskChimed = 0;

    int tweezerSoundPlayed = 0;
    int pimpleSoundPlayed = 0;

    eng::Weak<eng::ParticleSystem> starsEmitter;
    eng::Weak<eng::Animation> pinchAnimation;
    eng::Weak<eng::Animate> pinchAction;

    // What picking up and putting down a tool involves, by tool number.
    struct ToolRule {
        int phase = 0;
        eng::Sprite* spa_view::*hit;                      // picked by a touch inside it
        eng::Sprite* spa_view::*held;                     // raised, and put back on release
        eng::Weak<eng::ParticleSystem> spa_view::*spray;  // a shower's water, or null
        LoopSound spa_view::*loop;                        // its looping sound, or null
        bool towel;       // grabs `held` to the finger; falls off-screen on release
        bool closesEyes;  // the eyes close as soon as it is picked up
        float homeX, homeY;
    };
    static constexpr int kToolCount = 16;
    // Tool 1..16.
    static const ToolRule& toolRule(int tool);

private:
    eng::Scene* createSameScene() const override { return createScene(); }

    // layout
    eng::ParticleSystem* addSpray(const char* name);
    void createFaceNodes();
    void createPhaseOneNodes();
    void createPhaseTwoNodes();
    void createPhaseThreeAndFourNodes();
    void createPhaseFiveNodes();
    void createFaceDetails();
    void startMoreButtonIdleWobble();

    // phases
    void sceneForward();
    void sceneBack();
    void phaseForward();
    void phaseBack();
    void wobbleSceneButton(eng::Sprite* button);
    void placeMask(eng::Sprite* mask, float x);
    void moveDeskSet(int setPhase, float x);
    void bringDeskSet(int setPhase);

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
    void startLoop(LoopSound& slot, const char* file);
    void stopLoop(LoopSound& slot);
    void stopAllLoops();

    // effects
    void applyTool(int tool, eng::Vec2 point);
    void lather(int tool, eng::Vec2 point);
    void shower(int tool, eng::Vec2 point);
    void dryWithTowel(int tool, eng::Vec2 point);
    void dragEyeMask(int tool, eng::Vec2 point);
    void pluckWithTweezers(eng::Vec2 point);
    void brushPimples(eng::Vec2 point);
    void rinseChime(const eng::Sprite* mask, int& chimed);
    void rinseDirt(eng::Vec2 point);
    void wetDrops();
    void dryDrops();
};

// Opacity arithmetic of the treatment, one step per move event.
namespace spa {
int latherStep(int opacity);  // +5 below 250, else 255
int rinseStep(int opacity);   // -3 above 4, else 0
int wetStep(int opacity);     // +3 up to 244, else 255
}  // namespace spa
