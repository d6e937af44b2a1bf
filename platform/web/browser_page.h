// The page the game runs in: its canvas (sized to the window at the device's
// pixel ratio, up to a budget), the WebGL context on it, and the fingers and the mouse on it.
// What these mean to the game is the host's business:
// each reports through a callback.
#pragma once

#include <emscripten/html5.h>

#include <functional>
#include <map>
#include <memory>
#include <string>

#include "platform/engine/frame/director.h"
#include "platform/engine/graph/touch.h"

namespace web {

// The canvas the game draws on; its frame is the drawing buffer in pixels.
class CanvasView : public eng::View {
public:
    explicit CanvasView(std::string selector) : selector_(std::move(selector)) {}
    eng::Size frameSize() const override;
    // The drawing buffer less the page's safe-area insets (a notch, rounded
    // corners, a home bar), as readSafeArea() last found them.
    eng::Rect safeArea() const override;
    const std::string& title() const override { return title_; }
    const std::string& selector() const { return selector_; }

    // The drawing buffer's budget: at most two pixels a CSS pixel on each axis.
    // The pictures are drawn for a 768 x 1024 design, which a phone's screen
    // shows at about two device pixels a CSS pixel already: a buffer at a
    // ratio of 3 would fill 2.25 times the pixels for detail the pictures do
    // not have. Text and edges come from those pictures, so they stay as
    // crisp; the browser scales the buffer the rest of the way.
    static constexpr double kMostPixelsPerCssPixel = 2;
    // devicePixelRatio within the budget (and at least 1).
    static double backingRatio();
    // Sizes the drawing buffer to the canvas's CSS size times backingRatio();
    // true if it changed.
    bool fitToWindow();
    // A fixed drawing buffer (scripted runs draw at the simulated screen's size).
    void setFixedSize(int width, int height);
    // Reads the safe-area insets (CSS env(safe-area-inset-*)) and the canvas's
    // CSS size again; cheap enough for every frame.
    void readSafeArea();

private:
    std::string selector_;
    // Insets in CSS pixels (top, right, bottom, left) and the canvas's CSS size.
    double insets_[4] = {0, 0, 0, 0};
    double cssWidth_ = 0, cssHeight_ = 0;
    std::string title_ = "Glimmer";
};

// A WebGL 1 context on the canvas, made current. The callbacks run when the
// browser takes the context away and when it gives it back, for as long as
// this object lives.
class GlContext {
public:
    // Null if the browser has none.
    static std::unique_ptr<GlContext> create(const std::string& selector, std::function<void()> lost,
                                             std::function<void()> restored);
    ~GlContext();
    GlContext(const GlContext&) = delete;
    GlContext& operator=(const GlContext&) = delete;

    // Whether it draws instances (ANGLE_instanced_arrays on): not on a
    // software rasteriser, which draws each instance on its own and is far
    // slower at it than at the same quads as vertices.
    bool drawsInstances() const { return instances_; }

private:
    GlContext(std::string selector, EMSCRIPTEN_WEBGL_CONTEXT_HANDLE handle, std::function<void()> lost,
              std::function<void()> restored);
    void enableRendererExtensions();
    static EM_BOOL onLost(int, const void*, void* context);
    static EM_BOOL onRestored(int, const void*, void* context);
    std::string selector_;
    EMSCRIPTEN_WEBGL_CONTEXT_HANDLE handle_;
    std::function<void()> lost_, restored_;
    bool instances_ = false;
};

// Every finger its own touch (ids from 1, the lowest free one), the mouse as
// touch 0, a cancelled touch as a cancel; positions in drawing-buffer pixels.
// The page neither scrolls, zooms nor selects under them.
class TouchInput {
public:
    using Sink = std::function<void(eng::TouchPhase phase, int id, eng::Vec2 pixel)>;
    TouchInput(const CanvasView& view, Sink sink);
    ~TouchInput();
    TouchInput(const TouchInput&) = delete;
    TouchInput& operator=(const TouchInput&) = delete;

    // Cancels every touch still held (the page goes away under them).
    void cancelAll();

    // Entry points of the page's event callbacks.
    void touch(eng::TouchPhase phase, long identifier, eng::Vec2 cssPoint);
    void mouse(eng::TouchPhase phase, eng::Vec2 cssPoint);

private:
    eng::Vec2 toPixels(eng::Vec2 cssPoint) const;
    int freeId() const;

    const CanvasView& view_;
    Sink sink_;
    std::map<long, std::pair<int, eng::Vec2>> fingers_;  // browser identifier -> id, last pixel
    bool mouseDown_ = false;
    eng::Vec2 mouseAt_;
};

}  // namespace web
