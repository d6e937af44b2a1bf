#include "platform/web/browser_page.h"

#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cmath>

namespace web {
namespace {

eng::TouchPhase phaseOf(int eventType) {
    switch (eventType) {
        case EMSCRIPTEN_EVENT_TOUCHSTART:
        case EMSCRIPTEN_EVENT_MOUSEDOWN:
            return eng::TouchPhase::Began;
        case EMSCRIPTEN_EVENT_TOUCHMOVE:
        case EMSCRIPTEN_EVENT_MOUSEMOVE:
            return eng::TouchPhase::Moved;
        case EMSCRIPTEN_EVENT_TOUCHEND:
        case EMSCRIPTEN_EVENT_MOUSEUP:
            return eng::TouchPhase::Ended;
        default:
            break;
    }
    return eng::TouchPhase::Cancelled;
}

EM_BOOL onTouch(int eventType, const EmscriptenTouchEvent* e, void* input) {
    for (int i = 0; i < e->numTouches; ++i) {
        const EmscriptenTouchPoint& t = e->touches[i];
        if (!t.isChanged) continue;
        static_cast<TouchInput*>(input)->touch(
            phaseOf(eventType), t.identifier, {static_cast<float>(t.targetX), static_cast<float>(t.targetY)});
    }
    // Not cancelled here: the page cancels each touch event that can be
    // cancelled (no scroll, zoom, long-press menu or mouse events after it),
    // and leaves alone one that cannot, which the browser would complain about.
    return EM_FALSE;
}

EM_BOOL onMouse(int eventType, const EmscriptenMouseEvent* e, void* input) {
    if (e->button != 0) return EM_FALSE;
    static_cast<TouchInput*>(input)->mouse(phaseOf(eventType),
                                           {static_cast<float>(e->targetX), static_cast<float>(e->targetY)});
    return EM_TRUE;
}

EM_BOOL onMouseMove(int eventType, const EmscriptenMouseEvent* e, void* input) {
    static_cast<TouchInput*>(input)->mouse(phaseOf(eventType),
                                           {static_cast<float>(e->targetX), static_cast<float>(e->targetY)});
    return EM_FALSE;
}

// The page's safe-area insets in CSS pixels, top, right, bottom, left, read
// from a hidden element padded by them (made on first use).
EM_JS(void, readSafeAreaInsets, (double* out), {
    var probe = document.getElementById('glimmer-safe-area');
    if (!probe) {
        probe = document.createElement('div');
        probe.id = 'glimmer-safe-area';
        probe.style.cssText =
            'position:fixed;left:0;top:0;width:0;height:0;visibility:hidden;pointer-events:none;' +
            'padding:env(safe-area-inset-top) env(safe-area-inset-right) env(safe-area-inset-bottom) ' +
            'env(safe-area-inset-left)';
        document.body.appendChild(probe);
    }
    var style = getComputedStyle(probe);
    var sides = [ style.paddingTop, style.paddingRight, style.paddingBottom, style.paddingLeft ];
    for (var i = 0; i < 4; ++i) HEAPF64[(out >> 3) + i] = parseFloat(sides[i]) || 0;
});

// The rasteriser by name, where the browser tells it.
bool softwareRasteriser() {
    return EM_ASM_INT({
               const gl = GL.currentContext && GL.currentContext.GLctx;
               const info = gl && gl.getExtension("WEBGL_debug_renderer_info");
               const name = info ? String(gl.getParameter(info.UNMASKED_RENDERER_WEBGL)) : "";
               return new RegExp("SwiftShader|llvmpipe|softpipe|Software", "i").test(name) ? 1 : 0;
           }) != 0;
}

}  // namespace

// The one extension the GL renderer draws with (instances); a restored
// context has to be asked for it again.
void GlContext::enableRendererExtensions() {
    instances_ = !softwareRasteriser() && emscripten_webgl_enable_ANGLE_instanced_arrays(handle_);
}

EM_BOOL GlContext::onLost(int, const void*, void* context) {
    const auto* self = static_cast<GlContext*>(context);
    if (self->lost_) self->lost_();
    return EM_TRUE;
}

EM_BOOL GlContext::onRestored(int, const void*, void* context) {
    auto* self = static_cast<GlContext*>(context);
    self->enableRendererExtensions();
    if (self->restored_) self->restored_();
    return EM_TRUE;
}

eng::Size CanvasView::frameSize() const {
    int w = 0, h = 0;
    emscripten_get_canvas_element_size(selector_.c_str(), &w, &h);
    return {static_cast<float>(w), static_cast<float>(h)};
}

double CanvasView::backingRatio() {
    return std::clamp(emscripten_get_device_pixel_ratio(), 1.0, kMostPixelsPerCssPixel);
}

bool CanvasView::fitToWindow() {
    double cssW = 0, cssH = 0;
    emscripten_get_element_css_size(selector_.c_str(), &cssW, &cssH);
    const double ratio = backingRatio();
    const int w = std::max(1, static_cast<int>(std::lround(cssW * ratio)));
    const int h = std::max(1, static_cast<int>(std::lround(cssH * ratio)));
    int oldW = 0, oldH = 0;
    emscripten_get_canvas_element_size(selector_.c_str(), &oldW, &oldH);
    if (w == oldW && h == oldH) return false;
    emscripten_set_canvas_element_size(selector_.c_str(), w, h);
    return true;
}

void CanvasView::setFixedSize(int width, int height) {
    emscripten_set_canvas_element_size(selector_.c_str(), width, height);
}

void CanvasView::readSafeArea() {
    readSafeAreaInsets(insets_);
    emscripten_get_element_css_size(selector_.c_str(), &cssWidth_, &cssHeight_);
}

eng::Rect CanvasView::safeArea() const {
    const eng::Size frame = frameSize();
    if (cssWidth_ <= 0 || cssHeight_ <= 0) return eng::Rect(0, 0, frame.width, frame.height);
    // Insets are CSS pixels; the frame is drawing-buffer pixels.
    const double sx = frame.width / cssWidth_, sy = frame.height / cssHeight_;
    const double top = insets_[0] * sy, right = insets_[1] * sx, bottom = insets_[2] * sy,
                 left = insets_[3] * sx;
    const double w = frame.width - left - right, h = frame.height - top - bottom;
    if (w < 1 || h < 1) return eng::Rect(0, 0, frame.width, frame.height);
    return eng::Rect(static_cast<float>(left), static_cast<float>(top), static_cast<float>(w),
                     static_cast<float>(h));
}

std::unique_ptr<GlContext> GlContext::create(const std::string& selector, std::function<void()> lost,
                                             std::function<void()> restored) {
    EmscriptenWebGLContextAttributes attrs;
    emscripten_webgl_init_context_attributes(&attrs);
    attrs.alpha = EM_FALSE;
    attrs.depth = EM_FALSE;
    attrs.stencil = EM_FALSE;
    attrs.antialias = EM_FALSE;
    attrs.premultipliedAlpha = EM_FALSE;
    attrs.preserveDrawingBuffer = EM_FALSE;
    attrs.majorVersion = 1;
    attrs.minorVersion = 0;
    const EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context = emscripten_webgl_create_context(selector.c_str(), &attrs);
    if (context <= 0 || emscripten_webgl_make_context_current(context) != EMSCRIPTEN_RESULT_SUCCESS)
        return nullptr;
    std::unique_ptr<GlContext> made(new GlContext(selector, context, std::move(lost), std::move(restored)));
    made->enableRendererExtensions();
    emscripten_set_webglcontextlost_callback(selector.c_str(), made.get(), EM_FALSE, onLost);
    emscripten_set_webglcontextrestored_callback(selector.c_str(), made.get(), EM_FALSE, onRestored);
    return made;
}

GlContext::GlContext(std::string selector, EMSCRIPTEN_WEBGL_CONTEXT_HANDLE handle, std::function<void()> lost,
                     std::function<void()> restored)
    : selector_(std::move(selector)),
      handle_(handle),
      lost_(std::move(lost)),
      restored_(std::move(restored)) {}

GlContext::~GlContext() {
    emscripten_set_webglcontextlost_callback(selector_.c_str(), nullptr, EM_FALSE, nullptr);
    emscripten_set_webglcontextrestored_callback(selector_.c_str(), nullptr, EM_FALSE, nullptr);
}

namespace {

// Sets the page's input callbacks on the canvas (and the window, so that a drag
// that leaves the canvas still moves and ends) for `input`, or clears them (null).
void listenToInput(const char* canvas, TouchInput* input) {
    const bool on = input != nullptr;
    const auto touch = on ? onTouch : nullptr;
    emscripten_set_touchstart_callback(canvas, input, EM_FALSE, touch);
    emscripten_set_touchmove_callback(canvas, input, EM_FALSE, touch);
    emscripten_set_touchend_callback(canvas, input, EM_FALSE, touch);
    emscripten_set_touchcancel_callback(canvas, input, EM_FALSE, touch);
    emscripten_set_mousedown_callback(canvas, input, EM_FALSE, on ? onMouse : nullptr);
    emscripten_set_mousemove_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, input, EM_FALSE,
                                      on ? onMouseMove : nullptr);
    emscripten_set_mouseup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, input, EM_FALSE, on ? onMouse : nullptr);
}

}  // namespace

TouchInput::TouchInput(const CanvasView& view, Sink sink) : view_(view), sink_(std::move(sink)) {
    listenToInput(view.selector().c_str(), this);
}

TouchInput::~TouchInput() { listenToInput(view_.selector().c_str(), nullptr); }

eng::Vec2 TouchInput::toPixels(eng::Vec2 css) const {
    double cssW = 0, cssH = 0;
    emscripten_get_element_css_size(view_.selector().c_str(), &cssW, &cssH);
    const eng::Size frame = view_.frameSize();
    const float sx = cssW > 0 ? frame.width / static_cast<float>(cssW) : 1;
    const float sy = cssH > 0 ? frame.height / static_cast<float>(cssH) : 1;
    return {css.x * sx, css.y * sy};
}

int TouchInput::freeId() const {
    int id = 1;
    while (
        std::any_of(fingers_.begin(), fingers_.end(), [id](const auto& f) { return f.second.first == id; }))
        ++id;
    return id;
}

void TouchInput::touch(eng::TouchPhase phase, long identifier, eng::Vec2 cssPoint) {
    const eng::Vec2 pixel = toPixels(cssPoint);
    auto it = fingers_.find(identifier);
    if (phase == eng::TouchPhase::Began) {
        if (it != fingers_.end()) return;
        it = fingers_.emplace(identifier, std::make_pair(freeId(), pixel)).first;
    } else if (it == fingers_.end()) {
        return;  // a finger that went down before the game was listening
    }
    it->second.second = pixel;
    sink_(phase, it->second.first, pixel);
    if (phase == eng::TouchPhase::Ended || phase == eng::TouchPhase::Cancelled) fingers_.erase(it);
}

void TouchInput::mouse(eng::TouchPhase phase, eng::Vec2 cssPoint) {
    if (phase == eng::TouchPhase::Moved && !mouseDown_) return;
    if (phase == eng::TouchPhase::Began && mouseDown_) return;
    if (phase == eng::TouchPhase::Ended && !mouseDown_) return;
    mouseAt_ = toPixels(cssPoint);
    mouseDown_ = phase == eng::TouchPhase::Began || phase == eng::TouchPhase::Moved;
    sink_(phase, 0, mouseAt_);
}

void TouchInput::cancelAll() {
    if (mouseDown_) sink_(eng::TouchPhase::Cancelled, 0, mouseAt_);
    mouseDown_ = false;
    for (const auto& [identifier, finger] : fingers_)
        sink_(eng::TouchPhase::Cancelled, finger.first, finger.second);
    fingers_.clear();
}

}  // namespace web
