/*
 * Builds the title screen, drops several of its pieces in from above and turns touches into
 * actions. init measures the screen first, because the positions and scales that follow depend on
 * visibleSize and the two scale factors; it then adds the sprites and sets the audio to match the
 * global MUSIC flag. onEnter connects the touch listener, and onTouchBegan does all the
 * responding: it shows an interstitial, flips the sound or opens the spa.
 */
#include "scenes/title/hello_world_scene.h"

#include "game/button_wobbles.h"
#include "game/globals.h"
#include "game/navigation.h"
#include "game/scene_scaffold.h"
#include "game/sound_switch.h"
#include "platform/ads/ad_bridge.h"
#include "platform/engine/engine_context.h"
#include "scenes/activity/activity_layer.h"

HelloWorldScene* HelloWorldScene::create() { return game::createLayer<HelloWorldScene>(); }

eng::Scene* HelloWorldScene::createScene() { return game::createSceneWith<HelloWorldScene>(); }

// Reads visibleSize, so it gives a usable point only once init has stored the size.
eng::Vec2 HelloWorldScene::at(float x, float y) const { return game::designPoint(visibleSize, x, y); }

bool HelloWorldScene::init() {
    if (!eng::Layer::init()) return false;
    visibleSize = eng::director().getVisibleSize();
    game::logSceneSize(visibleSize);
    // Width and height are scaled separately from a 768 by 1024 layout: a visible size of 1536 by
    // 2048 gives 2 and 2, while 1080 by 1920 gives about 1.41 and 1.875, which stretches the
    // pictures upwards.
    scaleFactorX = visibleSize.width / 768.0f;
    scaleFactorY = visibleSize.height / 1024.0f;
    game::logScaleFactors(scaleFactorX, scaleFactorY);

    ads::AdBridge::showBanner(1);

    background = addSprite("background", "mainbg.png", {384, 512}, 1, 1);
    spinSprite = addSprite("spinSprite", "round_ms.png", {384, 512}, 1, 1);
    spinSprite->runAction(eng::RepeatForever::create(eng::RotateBy::create(5, 360)));
    // Starts 1500 above its resting height of 523, beyond the top of the 1024-high layout, and
    // keeps its x, so it drops straight in.
    charSprite = addSprite("charSprite", "ms_char.png", {190, 2023}, 1, 1);
    slideIn(charSprite, 1.5f, {190, 523});
    playButton = addSprite("playButton", "btn_play.png", {490, 1600}, 1, 1);
    slideIn(playButton, 1.5f, {490, 375});
    titleText = addSprite("titleText", "text.png", {518, 2057}, 0.9f, 0.9f);
    slideIn(titleText, 1.0f, {518, 705});
    moreButton = addSprite("moreButton", "more_btn.png", {490, 200}, 1, 1);
    startPulse();

    // Has to come before addChild, since soundButton is created in there.
    matchSoundState();
    addChild(soundButton);
    return true;
}

// Every sprite is added without a z-order: they draw in the order they come.
eng::Sprite* HelloWorldScene::addSprite(const char* name, const char* file, eng::Vec2 start, float scaleA,
                                        float scaleB) {
    return activity::addSprite(this, name, file, at(start.x, start.y), 0, scaleFactorX * scaleA,
                               scaleFactorY * scaleB);
}

void HelloWorldScene::slideIn(eng::Sprite* sprite, float seconds, eng::Vec2 end) {
    sprite->runAction(eng::EaseBackInOut::create(eng::MoveTo::create(seconds, at(end.x, end.y))));
}

void HelloWorldScene::startPulse() {
    // Replaces the scale given in init, so that the pulse starts from the button's resting size.
    moreButton->setScale(game::moreButtonRestScale(scaleFactorX, scaleFactorY));
    moreButton->runAction(game::moreButtonPulse(scaleFactorX, scaleFactorY));
}

// The sound button's picture follows MUSIC; it is placed and slides in last.
void HelloWorldScene::matchSoundState() {
    auto& audio = eng::audio();
    const char* picture;
    // Only 1 counts as on; any other value stops the audio and shows the off picture.
    if (MUSIC == 1) {
        audio.resumeAllEffects();
        audio.resumeBackgroundMusic();
        audio.playBackgroundMusic("BG.mp3", true);
        picture = "main_Sound_On.png";
    } else {
        audio.stopAllEffects();
        audio.stopBackgroundMusic();
        picture = "main_Sound_Off.png";
    }
    soundButton = eng::Sprite::create(picture);
    soundButton->setName("soundButton");
    soundButton->setPosition(at(490, 1600));
    slideIn(soundButton, 1.5f, {490, 66});
    soundButton->setScale(scaleFactorX, scaleFactorY);
}

void HelloWorldScene::onEnter() {
    eng::Layer::onEnter();
    touchListener = eng::TouchListener::create();
    // With swallowing on and onTouchBegan returning true for every touch, none is passed on to
    // listeners behind this one, even when it misses the buttons.
    touchListener->setSwallowTouches(true);
    touchListener->onTouchBegan = [this](eng::Touch& touch) { return onTouchBegan(touch); };
    touchListener->onTouchMoved = [](eng::Touch&) {};
    touchListener->onTouchEnded = [](eng::Touch&) {};
    addTouchListener(touchListener);
}

// Three independent tests: a touch inside two boxes acts on both.
bool HelloWorldScene::onTouchBegan(eng::Touch& touch) {
    const eng::Vec2 location = touch.getLocation();
    if (activity::hit(moreButton, location)) {
        moreButton->runAction(game::squashWobble(scaleFactorX, scaleFactorY));
        ads::AdBridge::showChartboostInterstitial();
    }
    if (activity::hit(soundButton, location)) {
        isSound();
        soundButton->runAction(game::stretchWobble(scaleFactorX, scaleFactorY));
    }
    if (activity::hit(playButton, location)) {
        playButton->runAction(game::stretchWobble(scaleFactorX, scaleFactorY));
        tap_Button_Sound();
        game::openSpa(game::kHandOverFade);
    }
    return true;
}

// Flips the sound and returns nothing. The picture, MUSIC and the audio change together, so the
// button shows the new state and the next tap reads the matching flag.
void HelloWorldScene::isSound() {
    eng::log("clicked sound button");
    auto& audio = eng::audio();
    if (MUSIC == 1) {
        soundButton->setTexture("main_Sound_Off.png");
        MUSIC = 0;
        audio.stopAllEffects();
        audio.stopBackgroundMusic();
    } else {
        soundButton->setTexture("main_Sound_On.png");
        MUSIC = 1;
        audio.resumeAllEffects();
        audio.resumeBackgroundMusic();
        audio.playBackgroundMusic("BG.mp3", true);
        // An activity's toolbar may have muted the music or the effects.
        game::makeMusicAudible();
        game::makeEffectsAudible();
    }
}

void HelloWorldScene::tap_Button_Sound() { activity::playEffect("Button.mp3"); }
