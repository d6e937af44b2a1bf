/*
 * Drives the director with fake views and small named scenes, and checks how it maps the 768 by
 * 1024 design area to the screen, passes on touches, counts frames, and changes scenes with a
 * fade. Screen y runs down from the top and design y runs up, so conversions flip it. Queued
 * touches and fades move on when mainLoop runs, which frames() does in steps of 1/60 s. The
 * director is shared, so tests that give it a local view take it away before the view is
 * destroyed.
 */
#include "platform/engine/engine_context.h"
#include "tests/engine/engine_fixture.h"

namespace enginetest {
namespace {

using namespace eng;

// Gives a layer a name for the scene events to report. The pointer is kept without copying the
// text, so the text has to outlive the layer, as string literals do.
class NamedLayer : public Layer {
public:
    explicit NamedLayer(const char* name) : name_(name) {}
    const char* className() const override { return name_; }
    // autorelease hands the creator's reference to the pool and the scene keeps the layer from
    // addChild on, so the pointer in out is borrowed and good just as long as something holds the
    // layer.
    static Scene* sceneWith(const char* name, NamedLayer** out = nullptr) {
        auto* layer = new NamedLayer(name);
        layer->init();
        layer->autorelease();
        Scene* scene = Scene::create();
        scene->addChild(layer);
        if (out) *out = layer;
        return scene;
    }

private:
    const char* name_;
};

class FixedView : public View {
public:
    explicit FixedView(Size s) : size_(s) {}
    Size frameSize() const override { return size_; }
    const std::string& title() const override { return title_; }

private:
    Size size_;
    std::string title_ = "test";
};

// A phone whose notch and home bar take some of its screen.
class NotchedView : public FixedView {
public:
    NotchedView(Size s, Rect safe) : FixedView(s), safe_(safe) {}
    Rect safeArea() const override { return safe_; }

private:
    Rect safe_;
};

class DirectorTest : public EngineTest {};

TEST_F(DirectorTest, TheDesignAreaStaysInsideTheSafeAreaAndTouchesMapBack) {
    Director& d = eng::director();
    // Landscape with a notch on the left and a home bar at the bottom.
    NotchedView phone({2532, 1170}, Rect(141, 0, 2532 - 282, 1170 - 63));
    d.setView(&phone);
    const Rect area = d.viewportPixels();
    // The safe area is 2250 by 1107. Width would allow a scale of 2250 / 768 = 2.93, height 1107 /
    // 1024 = 1.08, and the smaller wins; the area is then 830.25 wide and centred, starting at 141
    // + 709.875 = 850.875.
    const float scale = 1107.0f / 1024;
    EXPECT_FLOAT_EQ(area.size.height, 1107);
    EXPECT_FLOAT_EQ(area.size.width, 768 * scale);
    EXPECT_FLOAT_EQ(area.minX(), 141 + (2250 - 768 * scale) / 2);
    EXPECT_FLOAT_EQ(area.minY(), 0);
    const Vec2 play = d.screenToDesign({area.minX() + 490 * scale, area.minY() + (1024 - 375) * scale});
    EXPECT_NEAR(play.x, 490, 1e-3);
    EXPECT_NEAR(play.y, 375, 1e-3);
    d.setView(nullptr);
}

TEST_F(DirectorTest, BarsArePlainUnlessAskedAndTheBackdropClipsTheScene) {
    Director& d = eng::director();
    FixedView wide({1536, 1024});
    d.setView(&wide);
    Scene* scene = NamedLayer::sceneWith("Bars");
    d.runWithScene(scene);
    DrawContext ctx;
    d.buildDrawList(ctx);
    EXPECT_EQ(ctx.clip, FrameClip{});
    d.setBarStyle(BarStyle::Backdrop);
    d.buildDrawList(ctx);
    // The view is 768 pixels wider than the design area, so the clip starts at x 384. Its first
    // value is the number of quads in the list after the build.
    EXPECT_EQ(ctx.clip, (FrameClip{ctx.quads.size(), 384, 0, 768, 1024}));
    d.setBarStyle(BarStyle::Plain);
    d.setView(nullptr);
}

TEST_F(DirectorTest, ShowAllScalesUniformlyAndCentresWithBars) {
    Director& d = eng::director();
    FixedView wide({1536, 1024});
    d.setView(&wide);
    d.setDesignResolutionSize(768, 1024, ResolutionPolicy::ShowAll);
    EXPECT_EQ(d.getVisibleSize(), Size(768, 1024));
    EXPECT_EQ(d.getVisibleOrigin(), Vec2(0, 0));
    EXPECT_EQ(d.getWinSize(), Size(768, 1024));
    const Rect viewport = d.viewportPixels();
    EXPECT_EQ(viewport.origin, Vec2(384, 0));
    EXPECT_EQ(viewport.size, Size(768, 1024));
    EXPECT_EQ(d.screenToDesign({384, 1024}), Vec2(0, 0));

    FixedView small({384, 1024});  // half as wide: scale 0.5, bars above and below
    d.setView(&small);
    // The scale is the smaller of 384 / 768 = 0.5 and 1024 / 1024 = 1, which leaves (1024 - 512) /
    // 2 = 256 pixels above the area.
    EXPECT_EQ(d.viewportPixels().origin, Vec2(0, 256));
    EXPECT_EQ(d.viewportPixels().size, Size(384, 512));
    const Vec2 centre = d.screenToDesign({192, 512});
    EXPECT_EQ(centre, Vec2(384, 512));
    EXPECT_EQ(d.designToScreen().apply({768, 1024}), Vec2(384, 256));
    d.setView(nullptr);
}

// A finger that lands in the bars reaches nothing of the game; one that lands
// in the design area and slides into the bars keeps going.
TEST_F(DirectorTest, ATouchBeginningInTheBarsIsDropped) {
    Director& d = eng::director();
    FixedView wide({1536, 1024});  // bars of 384 pixels left and right
    d.setView(&wide);
    NamedLayer* layer = nullptr;
    d.runWithScene(NamedLayer::sceneWith("Bars", &layer));
    std::vector<std::pair<char, Vec2>> seen;
    TouchListener* l = TouchListener::create();
    l->onTouchBegan = [&](Touch& t) {
        seen.push_back({'b', t.location});
        return true;
    };
    l->onTouchMoved = [&](Touch& t) { seen.push_back({'m', t.location}); };
    l->onTouchEnded = [&](Touch& t) { seen.push_back({'e', t.location}); };
    layer->addTouchListener(l);

    d.queueTouch(TouchPhase::Began, 0, {100, 500});  // left bar
    // x 400 lies inside the design area, which starts at 384, but the touch began outside it, so
    // its later phases are dropped too.
    d.queueTouch(TouchPhase::Moved, 0, {400, 500});
    d.queueTouch(TouchPhase::Ended, 0, {400, 500});
    d.mainLoop(1.0 / 60);
    EXPECT_TRUE(seen.empty());

    d.queueTouch(TouchPhase::Began, 1, {384, 500});  // the design area's left edge
    d.queueTouch(TouchPhase::Moved, 1, {100, 500});  // slides into the bar
    d.queueTouch(TouchPhase::Ended, 1, {100, 500});
    d.mainLoop(1.0 / 60);
    ASSERT_EQ(seen.size(), 3u);
    // At a scale of 1, x is 384 - 384 = 0 and y is 1024 - 500 = 524; the last point gives 100 -
    // 384 = -284, so positions are not held to the design area.
    EXPECT_EQ(seen[0].second, Vec2(0, 524));
    EXPECT_EQ(seen[2].second, Vec2(-284, 524));

    seen.clear();  // off the view altogether: only a script gives such a point
    d.queueTouch(TouchPhase::Began, 2, {-4616, 500});
    d.mainLoop(1.0 / 60);
    EXPECT_EQ(seen.size(), 1u);
    d.setView(nullptr);
}

TEST_F(DirectorTest, FrameLoopCountsFramesAndTimeUnlessStopped) {
    Director& d = eng::director();
    frames(3);
    EXPECT_EQ(d.frameCount(), 3);
    d.stopAnimation();
    // Frames run while stopped add neither to the count nor to the game time, which ends at 4 / 60
    // and not 9 / 60.
    frames(5);
    EXPECT_EQ(d.frameCount(), 3);
    d.startAnimation();
    frames(1);
    EXPECT_EQ(d.frameCount(), 4);
    EXPECT_NEAR(d.gameTime(), 4.0 / 60, 1e-12);
}

TEST_F(DirectorTest, RunAndReplaceAreRecorded) {
    Director& d = eng::director();
    d.runWithScene(NamedLayer::sceneWith("LoadingScreen"));
    frames(2);
    d.replaceScene(NamedLayer::sceneWith("HelloWorldScene"), 1.0f);
    const auto& events = eng::events().events();
    ASSERT_EQ(events.size(), 2u);
    // The scene is recorded under its layer's className, and a plain run has a fade of 0.
    EXPECT_EQ(events[0].extra, R"("op":"run","to":"LoadingScreen","fade":0.0)");
    EXPECT_EQ(events[0].frame, 0);
    EXPECT_EQ(events[1].extra, R"("op":"replace","to":"HelloWorldScene","fade":1.0)");
    EXPECT_EQ(events[1].frame, 2);
    EXPECT_NEAR(events[1].time, 2.0 / 60, 1e-9);
}

class FadeTest : public DirectorTest {
protected:
    void SetUp() override {
        DirectorTest::SetUp();
        eng::director().runWithScene(NamedLayer::sceneWith("Old", &oldLayer));
        oldSprite = Sprite::create(picture(10, 10));
        oldSprite->setColor({1, 0, 0, 255});
        oldLayer->addChild(oldSprite);
        // An interval of 0 calls back each frame, so the frame below already brings oldTicks to 1.
        oldLayer->schedule([this](float) { ++oldTicks; }, 0, "tick");
        frames(1);
        // Made in the frame that replaces, as the game does (the pool frees
        // what nobody keeps at the end of a frame).
        newScene = NamedLayer::sceneWith("New", &newLayer);
        newSprite = Sprite::create(picture(10, 10));
        newSprite->setColor({2, 0, 0, 255});
        newLayer->addChild(newSprite);
        newSprite->runAction(MoveTo::create(0.5f, {100, 0}));
    }
    // The scene drawn (by its sprite's red) and the overlay's alpha (-1: none).
    static std::pair<int, int> drawn() {
        DrawContext ctx;
        eng::director().buildDrawList(ctx);
        int red = 0, overlay = -1;
        for (const Quad& q : ctx.quads) {
            // The fade's overlay is untextured with red 0, while SetUp gives the old sprite red 1
            // and the new one red 2, so the red value tells all three apart.
            if (q.texture == 0 && q.v[0].r == 0) {
                overlay = q.v[0].a;
            } else {
                red = q.v[0].r;
            }
        }
        return {red, overlay};
    }
    NamedLayer* oldLayer = nullptr;
    NamedLayer* newLayer = nullptr;
    Scene* newScene = nullptr;
    Sprite* oldSprite = nullptr;
    Sprite* newSprite = nullptr;
    int oldTicks = 0;
};

TEST_F(FadeTest, NewSceneRunsAtOnceAndTheOldOneIsReleasedWhenTheFadeEnds) {
    Director& d = eng::director();
    Weak<Layer> old = oldLayer;
    d.replaceScene(newScene, 1.0f);
    EXPECT_TRUE(newLayer->isRunning());
    EXPECT_TRUE(d.isFading());
    frames(30);  // both scenes update during the fade
    EXPECT_EQ(newSprite->getPositionX(), 100);
    // 30 frames of the fade plus the one in SetUp. The old scene still counts as the running one
    // until the fade ends, although the new layer is already at work.
    EXPECT_EQ(oldTicks, 31);
    EXPECT_EQ(d.getRunningScene()->gameLayer(), oldLayer);
    EXPECT_EQ(d.getNextScene(), newScene);
    frames(29);
    EXPECT_TRUE(old);
    frames(1);  // 60 frames: 1.0 s
    EXPECT_FALSE(d.isFading());
    EXPECT_EQ(d.getRunningScene(), newScene);
    EXPECT_FALSE(old);
}

TEST_F(FadeTest, OverlayDarkensTheOldSceneThenLightensTheNewOne) {
    eng::director().replaceScene(newScene, 1.0f);
    // frames is the step from the previous entry. Each half of the 1.0 s fade takes 30 frames, so
    // after 15 the overlay is at half of 255, about 128; at 30 it is full and the new scene is the
    // one drawn, and at 60 it is gone.
    const struct {
        int frames, scene, overlay;  // overlay -1: none drawn (alpha 0)
    } timeline[] = {{0, 1, -1}, {15, 1, 128}, {15, 2, 255}, {15, 2, 128}, {15, 2, -1}};
    int at = 0;
    for (const auto& point : timeline) {
        frames(point.frames);
        at += point.frames;
        const auto [scene, overlay] = drawn();
        EXPECT_EQ(scene, point.scene) << "frame " << at;
        EXPECT_NEAR(overlay, point.overlay, 1) << "frame " << at;
    }
}

TEST_F(FadeTest, TouchesDuringAFadeAreDropped) {
    int began = 0;
    TouchListener* l = TouchListener::create();
    l->onTouchBegan = [&](Touch&) { return ++began > 0; };
    newLayer->addTouchListener(l);
    Director& d = eng::director();
    d.replaceScene(newScene, 1.0f);
    d.queueTouchDesign(TouchPhase::Began, 0, {5, 5});
    // These 60 frames carry the fade to its end. The dropped touch does not start late; the finger
    // has to come down again to be noticed.
    frames(60);
    d.queueTouchDesign(TouchPhase::Ended, 0, {5, 5});
    frames(1);
    EXPECT_EQ(began, 0);
    d.queueTouchDesign(TouchPhase::Began, 0, {5, 5});
    frames(1);
    EXPECT_EQ(began, 1);
}

TEST_F(FadeTest, ReplacingDuringAFadeFinishesTheFirstFadeAtOnce) {
    Director& d = eng::director();
    Weak<Layer> old = oldLayer;
    d.replaceScene(newScene, 1.0f);
    frames(10);
    Scene* third = NamedLayer::sceneWith("Third");
    d.replaceScene(third, 1.5f);
    // The second replace completes the first fade on the spot: the old layer is freed without
    // another frame, and the 1.5 s fade, 90 frames, starts from the scene that was coming in.
    EXPECT_FALSE(old);
    EXPECT_EQ(d.getRunningScene(), newScene);
    EXPECT_EQ(d.getNextScene(), third);
    EXPECT_EQ(d.fadeDuration(), 1.5f);
    frames(90);
    EXPECT_EQ(d.getRunningScene(), third);
}

TEST_F(FadeTest, ResetDropsEveryScene) {
    Weak<Layer> old = oldLayer;
    Weak<Layer> incoming = newLayer;
    eng::director().replaceScene(newScene, 1.0f);
    // No frame has ended since the new scene was made, so the pool still holds a reference to its
    // layer; that one has to go as well as the director's own for both weak pointers to clear.
    eng::director().reset();
    EXPECT_FALSE(old);
    EXPECT_FALSE(incoming);
    EXPECT_EQ(eng::director().frameCount(), 0);
}

}  // namespace
}  // namespace enginetest
