// The director: design resolution, the frame loop, the running scene and fades.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "platform/engine/graph/scene.h"
#include "platform/engine/graph/touch.h"

namespace eng {

// Matches the engine enumeration the game was written against: 1 no border,
// 2 show all.
enum class ResolutionPolicy { ExactFit = 0, NoBorder = 1, ShowAll = 2, FixedHeight = 3, FixedWidth = 4 };

struct GLContextAttrs {
    int red = 8, green = 8, blue = 8, alpha = 8, depth = 24, stencil = 8;
};

// How the screen around the design area looks when the screen's shape is not
// the design's.
enum class BarStyle {
    Plain,     // black bars; what a scene places outside the area shows in them
    Backdrop,  // the area clipped, and the scene's background continued around it
};

// The window or screen the engine draws into.
class View {
public:
    virtual ~View() = default;
    virtual Size frameSize() const = 0;  // pixels
    virtual const std::string& title() const = 0;
    // The part of the frame the design area must stay inside, in pixels from
    // the top-left corner: all of it, unless a notch or rounded corners cover
    // some of the screen.
    virtual Rect safeArea() const {
        const Size s = frameSize();
        return Rect(0, 0, s.width, s.height);
    }
};

class Engine;

// The application object the platform drives; the game derives from it. It
// belongs to the engine current when it is made.
class Application {
public:
    Application();
    virtual ~Application();
    static Application* current();

    virtual void initGLContextAttrs() {}
    virtual bool applicationDidFinishLaunching() = 0;
    virtual void applicationDidEnterBackground() = 0;
    virtual void applicationWillEnterForeground() = 0;

    static void setGLContextAttrs(const GLContextAttrs& attrs);
    static const GLContextAttrs& glContextAttrs();

private:
    Engine* engine_;
};

class Director {
public:
    // --- view and resolution -------------------------------------------------
    View* getView() const { return view_; }
    void setView(View* view);
    void setDesignResolutionSize(float w, float h, ResolutionPolicy policy);
    Size getDesignSize() const { return design_; }
    ResolutionPolicy getPolicy() const { return policy_; }
    Size getVisibleSize() const;
    Vec2 getVisibleOrigin() const;
    Size getWinSize() const;  // the design size under show-all
    // Window pixels (origin top-left) <-> design coordinates (origin lower left).
    Vec2 screenToDesign(Vec2 pixel) const;
    Affine designToScreen() const;
    // The letterboxed design area on the screen, in pixels.
    Rect viewportPixels() const;
    // Plain unless a host asks for the backdrop; kept across reset().
    void setBarStyle(BarStyle style) { bars_ = style; }
    BarStyle getBarStyle() const { return bars_; }

    void setAnimationInterval(double seconds) { interval_ = seconds; }
    double getAnimationInterval() const { return interval_; }
    void setDisplayStats(bool on) { stats_ = on; }
    bool isDisplayStats() const { return stats_; }

    // --- frame loop ----------------------------------------------------------
    void stopAnimation();
    void startAnimation();
    bool isAnimating() const { return animating_; }
    // One frame: queued touches, then schedules, actions, emitters and the fade
    // advance by dt; the autorelease pool drains. Does nothing while stopped.
    void mainLoop(double dt);
    // Builds the draw list of what the screen shows now (fade included), and
    // under the backdrop style the clip that keeps the scene inside the design
    // area and the bars' quads.
    void buildDrawList(DrawContext& ctx);
    int64_t frameCount() const { return frames_; }
    double gameTime() const { return time_; }

    // --- scenes --------------------------------------------------------------
    void runWithScene(Scene* scene);
    // The new scene starts running now; the old one is released when the fade
    // through black ends. No touches are delivered during the fade.
    void replaceScene(Scene* scene, float fadeSeconds);
    Scene* getRunningScene() const { return running_; }
    Scene* getNextScene() const { return next_; }
    bool isFading() const { return next_ != nullptr; }
    float fadeDuration() const { return fadeDuration_; }
    float fadeElapsed() const { return static_cast<float>(fadeElapsed_); }

    // --- input (from the platform) -------------------------------------------
    // Pixel coordinates of the view; delivered at the start of the next frame.
    void queueTouch(TouchPhase phase, int id, Vec2 pixel);
    // Same, already in design coordinates.
    void queueTouchDesign(TouchPhase phase, int id, Vec2 design);
    // The application leaves the screen: the touches queued so far are
    // delivered, then every touch still held is cancelled. No frame passes.
    void cancelHeldTouches();

    // Drops every scene and schedule (tests, process end).
    void reset();

private:
    friend class Engine;
    Director() = default;
    // Design area to screen: per-axis scale and the offset of its top-left corner.
    struct Mapping {
        float scaleX = 1, scaleY = 1, offsetX = 0, offsetY = 0;
        Size visible;
        Vec2 visibleOrigin;
    };
    Mapping mapping() const;
    // Under the backdrop style: clips what the list holds so far to the design
    // area (whole pixels) and appends the bars' quads at this brightness.
    void fillBars(DrawContext& ctx, float brightness) const;
    bool beginsInBars(TouchPhase phase, Vec2 pixel) const;
    void deliverTouches();
    void collectFrameWork();
    void collectFrom(Node* node);
    // Retains the kept walk's nodes for one more frame.
    void holdFrameWork();
    void releaseFrameWork();
    // Forgets the kept walk (the scenes are going away).
    void dropFrameWork();
    void runSchedules(double dt);
    void runActions(double dt);
    void runUpdates(double dt);
    void advanceFade(double dt);
    // The old scene leaves and is released; the incoming one takes over.
    void finishFade();
    static void releaseScene(Scene* scene);
    static const char* classNameOf(Scene* scene);
    View* view_ = nullptr;
    Size design_{768, 1024};
    ResolutionPolicy policy_ = ResolutionPolicy::ShowAll;
    BarStyle bars_ = BarStyle::Plain;
    double interval_ = 1.0 / 60;
    bool stats_ = false;
    bool animating_ = true;
    int64_t frames_ = 0;
    double time_ = 0;
    Scene* running_ = nullptr;
    Scene* next_ = nullptr;
    float fadeDuration_ = 0;
    double fadeElapsed_ = 0;
    struct QueuedTouch {
        TouchPhase phase;
        int id;
        Vec2 design;
    };
    std::vector<QueuedTouch> queued_;
    std::vector<QueuedTouch> delivering_;
    // The last walk's nodes with work, kept across frames until work moves
    // (see FramePass::workMoved), and retained while a frame runs.
    std::vector<Node*> frameNodes_;
    bool frameNodesHeld_ = false;
    bool frameNodesKept_ = false;
    std::vector<Node*> phaseNodes_;
};

}  // namespace eng
