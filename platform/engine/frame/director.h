// The director: design resolution, the frame loop, the running scene and fades.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "platform/engine/core/events.h"
#include "platform/engine/core/frame_clock.h"
#include "platform/engine/graph/scene.h"
#include "platform/engine/graph/touch.h"
#include "platform/engine/graph/tree_state.h"
#include "platform/engine/media/audio.h"
#include "platform/engine/media/texture.h"
#include "platform/engine/media/warmup.h"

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

// What the director works with: the node tree, the clock it keeps, and the
// services a frame steps, feeds and reports to; each outlives it.
struct DirectorServices {
    detail::TreeState& tree;
    FrameClock& clock;
    EventLog& events;
    TouchDispatcher& touches;
    Audio& audio;
    TextureCache& textures;
    Warmup& warmup;
    AutoreleasePool& autoreleasePool;
};

class Director final : public detail::Stage {
public:
    explicit Director(const DirectorServices& services) : s_(services) {}
    Director(const Director&) = delete;
    Director& operator=(const Director&) = delete;

    // --- view and resolution -------------------------------------------------
    View* getView() const { return view_; }
    void setView(View* view);
    void setDesignResolutionSize(float w, float h, ResolutionPolicy policy);
    Size getDesignSize() const override { return design_; }
    Size getVisibleSize() const override;
    Vec2 getVisibleOrigin() const override;
    Size getWinSize() const;  // the design size under show-all
    // Window pixels (origin top-left) <-> design coordinates (origin lower left).
    Vec2 screenToDesign(Vec2 pixel) const;
    Affine designToScreen() const;
    // The letterboxed design area on the screen, in pixels.
    Rect viewportPixels() const;
    // Plain unless a host asks for the backdrop; kept across reset().
    void setBarStyle(BarStyle style) { bars_ = style; }

    void setAnimationInterval(double seconds) { interval_ = seconds; }
    double getAnimationInterval() const { return interval_; }
    // No frame statistics are drawn; the call is taken as the game makes it.
    void setDisplayStats(bool) {}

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
    int64_t frameCount() const { return s_.clock.frames; }
    double gameTime() const { return s_.clock.seconds; }

    // --- scenes --------------------------------------------------------------
    void runWithScene(Scene* scene);
    // The new scene starts running now; the old one is released when the fade
    // through black ends. No touches are delivered during the fade.
    void replaceScene(Scene* scene, float fadeSeconds);
    Scene* getRunningScene() const override { return running_; }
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
    void releaseScene(Scene* scene);
    static const char* classNameOf(Scene* scene);
    DirectorServices s_;
    View* view_ = nullptr;
    Size design_{768, 1024};
    ResolutionPolicy policy_ = ResolutionPolicy::ShowAll;
    BarStyle bars_ = BarStyle::Plain;
    double interval_ = 1.0 / 60;
    bool animating_ = true;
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
    bool sceneReleased_ = false;  // this frame: its pictures go from the device after the drain
    std::vector<Node*> phaseNodes_;
};

}  // namespace eng
