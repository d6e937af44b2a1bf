// The title screen: pictures drop in, the ring turns, the more button pulses;
// play opens the spa, more shows an interstitial, sound switches all sound.
#pragma once

#include "platform/engine/engine.h"

class HelloWorldScene : public eng::Layer {
public:
    static HelloWorldScene* create();
    static eng::Scene* createScene();
    bool init() override;
    void onEnter() override;
    const char* className() const override { return "HelloWorldScene"; }

    // Switches all sound on or off.
    void isSound();
    // The click, if sound is on.
    void tap_Button_Sound();

    bool onTouchBegan(eng::Touch& touch);

private:
    eng::Sprite* addSprite(const char* name, const char* file, eng::Vec2 start, float scaleA, float scaleB);
    void slideIn(eng::Sprite* sprite, float seconds, eng::Vec2 end);
    void startPulse();
    void matchSoundState();
    eng::Vec2 at(float x, float y) const;

    eng::Size visibleSize{};
    float scaleFactorX = 0;
    float scaleFactorY = 0;
    eng::Sprite* background = nullptr;
    eng::Sprite* spinSprite = nullptr;
    eng::Sprite* charSprite = nullptr;
    eng::Sprite* playButton = nullptr;
    eng::Sprite* titleText = nullptr;
    eng::Sprite* moreButton = nullptr;
    eng::Sprite* soundButton = nullptr;
    eng::TouchListener* touchListener = nullptr;
};
