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
    eng::Sprite* addSprite(const char* file, eng::Vec2 start, float scaleA, float scaleB);
    void slideIn(eng::Sprite* sprite, float seconds, eng::Vec2 end);
    void startPulse();
    void matchSoundState();
    eng::Vec2 at(float x, float y) const;

    eng::Size visibleSize;
    float scaleFactorX;
    float scaleFactorY;
    eng::Sprite* background;
    eng::Sprite* spinSprite;
    eng::Sprite* charSprite;
    eng::Sprite* playButton;
    eng::Sprite* titleText;
    eng::Sprite* moreButton;
    eng::Sprite* soundButton;
    eng::TouchListener* touchListener;
};
