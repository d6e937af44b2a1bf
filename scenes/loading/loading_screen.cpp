/*
 * Lays its nodes out in design coordinates of 768 by 1024, then runs on one repeating timer and
 * one deferred step. init works out the scale factors first, because the later placements multiply
 * by them, and then starts the dots, the timer and the touch listener. Each tick of loadingProcess
 * uses the bar itself as the counter, and at 100 it stops the timer and queues replaceScreen. The
 * bar counts ticks; it does not measure the decoding started at the end of init.
 */
#include "scenes/loading/loading_screen.h"

#include <string>

#include "game/globals.h"
#include "game/navigation.h"
#include "game/scene_scaffold.h"
#include "platform/engine/engine_context.h"
#include "scenes/activity/activity_layer.h"

namespace {

constexpr float kStepSeconds = 0.1f;

// The cycles share one length, so the dots stay in step: they appear in turn at 0.5, 0.8 and 1.0 s
// and hide together at 1.5 s. Changing firstWait without shownFor makes that dot drift from the
// others.
struct DotBlink {
    float x;
    float firstWait;
    float shownFor;  // every cycle lasts firstWait + shownFor = 1.5 s
};
constexpr DotBlink kDots[3] = {{568, 0.5f, 1.0f}, {588, 0.8f, 0.7f}, {610, 1.0f, 0.5f}};
constexpr float kDotY = 615;

}  // namespace

LoadingScreen* LoadingScreen::create() { return game::createLayer<LoadingScreen>(); }

eng::Scene* LoadingScreen::createScene() { return game::createSceneWith<LoadingScreen>(); }

bool LoadingScreen::init() {
    if (!eng::Layer::init()) return false;
    const eng::Size visible = eng::director().getVisibleSize();
    scaleFactorX = visible.width / 768.0f;
    scaleFactorY = visible.height / 1024.0f;
    eng::log("%3.0f", static_cast<double>(visible.width));

    buildNodes();
    startBlinking();
    percentLabel->setString(eng::format("%d  %%", percentValue));
    progressBar->setPercentage(0);
    schedule([this](float dt) { loadingProcess(dt); }, kStepSeconds, "loadingProcess");
    registerTouches();
    // While the bar fills, the pictures and sounds of the scenes to come are
    // decoded, so their taps do not wait for it.
    eng::warmup().startPackage();
    return true;
}

eng::Sprite* LoadingScreen::scaledSprite(const std::string& name, const char* file, float x, float y) {
    return activity::addSprite(this, name, file, {x * scaleFactorX, y * scaleFactorY}, 0, scaleFactorX,
                               scaleFactorY);
}

void LoadingScreen::buildNodes() {
    background = scaledSprite("background", "mainbg.png", 384, 512);
    portraitSprite = scaledSprite("portraitSprite", "loading_portrait.png", 384, 512);
    for (int i = 0; i < 3; ++i) {
        loadingDots[i] =
            scaledSprite("loadingDots[" + std::to_string(i) + "]", "Loadinddot.png", kDots[i].x, kDotY);
        // Hidden at first because the blink opens with a wait; otherwise the dot would show during
        // its first firstWait.
        loadingDots[i]->setVisible(false);
    }

    percentLabel = eng::Label::createWithTTF(eng::format("%d  %%", 0), "fonts/arial.ttf", 30, eng::Size(0, 0),
                                             eng::TextAlign::Left, eng::TextVAlign::Top);
    percentLabel->setPosition(392 * scaleFactorX, 540 * scaleFactorY);
    percentLabel->setName("percentLabel");
    addChild(percentLabel);

    barFrame = scaledSprite("barFrame", "Loadindbar_1.png", 392, 455);

    progressBar = eng::ProgressBar::create(eng::Sprite::create("Loadindbar_2.png"));
    // Anchored at the left and changing only in width, the fill grows from left to right.
    progressBar->setMidpoint({0, 0});
    progressBar->setBarChangeRate({1, 0});
    progressBar->setPosition(396 * scaleFactorX, 455 * scaleFactorY);
    progressBar->setScale(scaleFactorX, scaleFactorY);
    progressBar->setName("progressBar");
    addChild(progressBar);
}

void LoadingScreen::startBlinking() {
    for (int i = 0; i < 3; ++i) {
        auto* blink = eng::Sequence::create({eng::DelayTime::create(kDots[i].firstWait), eng::Show::create(),
                                             eng::DelayTime::create(kDots[i].shownFor), eng::Hide::create()});
        loadingDots[i]->runAction(eng::RepeatForever::create(blink));
    }
}

void LoadingScreen::registerTouches() {
    auto* listener = eng::TouchListener::create();
    // Together with the true returned from onTouchBegan, this keeps touches from reaching
    // listeners behind the loading screen.
    listener->setSwallowTouches(true);
    listener->onTouchBegan = [](eng::Touch&) { return true; };
    listener->onTouchMoved = [](eng::Touch& touch) {
        eng::log("%3.0f %3.0f", static_cast<double>(touch.location.x), static_cast<double>(touch.location.y));
    };
    listener->onTouchEnded = [](eng::Touch&) {};
    addTouchListener(listener);
}

void LoadingScreen::loadingProcess(float /*elapsed*/) {
    // The exact comparison holds because the value climbs from 0 in whole steps, which a float
    // stores exactly. Ticks 1 to 100 show 0 to 99 and the 101st hands over, so the label ends at
    // 99 beside a full bar.
    if (progressBar->getPercentage() == 100) {
        // Stopped before the hand-over is queued, so a later tick cannot queue a second one.
        unschedule("loadingProcess");
        scheduleOnce([this](float dt) { replaceScreen(dt); }, 0, "replaceScreen");
        return;
    }
    percentValue = static_cast<int>(progressBar->getPercentage());
    percentLabel->setString(eng::format("%d %%", percentValue));
    progressBar->setPercentage(progressBar->getPercentage() + 1);
}

void LoadingScreen::replaceScreen(float /*elapsed*/) {
    // Read once, so the three tests see the same value and at most one scene opens.
    const int32_t level = levelNo;
    if (level == 0) game::openTitle(game::kHandOverFade);
    if (level == 1) game::openMakeUp(game::kHandOverFade);
    if (level == 2) game::openDressUp(game::kHandOverFade);
}

void LoadingScreen::describeFields(eng::FieldSink& sink) const { sink.field("percentValue", percentValue); }
