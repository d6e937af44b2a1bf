#include "platform/engine/frame/director.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/core/events.h"
#include "platform/engine/frame/backdrop.h"
#include "platform/engine/graph/tree_state.h"
#include "platform/engine/media/audio.h"
#include "platform/engine/media/warmup.h"

namespace eng {
namespace {

// Absorbs the rounding of summed frame times at the end of a fade.
constexpr double kFadeEpsilon = 1e-6;
// Pictures and sounds decoded ahead are handed over for this long a frame at
// most (one at least), so the frame stays light.
constexpr double kWarmupBudgetMs = 0.2;

// Marks a frame phase as running for as long as it lives.
class PhaseGuard {
public:
    PhaseGuard(bool& flag, uint64_t& counter) : flag_(flag) {
        ++counter;
        flag_ = true;
    }
    ~PhaseGuard() { flag_ = false; }
    PhaseGuard(const PhaseGuard&) = delete;
    PhaseGuard& operator=(const PhaseGuard&) = delete;

private:
    bool& flag_;
};

}  // namespace

// --- view and resolution ------------------------------------------------------------

void Director::setView(View* view) { view_ = view; }

void Director::setDesignResolutionSize(float w, float h, ResolutionPolicy policy) {
    if (w > 0 && h > 0) design_ = Size(w, h);
    policy_ = policy;
}

Director::Mapping Director::mapping() const {
    Mapping m;
    Size frame = view_ ? view_->frameSize() : design_;
    Vec2 corner;  // of the safe area
    if (frame.width <= 0 || frame.height <= 0) {
        frame = design_;
    } else if (view_) {
        const Rect safe = view_->safeArea();
        if (safe.size.width > 0 && safe.size.height > 0) {
            corner = safe.origin;
            frame = safe.size;
        }
    }
    const float ratioX = frame.width / design_.width, ratioY = frame.height / design_.height;
    m.visible = design_;
    switch (policy_) {
        case ResolutionPolicy::ExactFit:
            m.scaleX = ratioX;
            m.scaleY = ratioY;
            break;
        case ResolutionPolicy::ShowAll:
            m.scaleX = m.scaleY = std::min(ratioX, ratioY);
            break;
        case ResolutionPolicy::NoBorder:
            m.scaleX = m.scaleY = std::max(ratioX, ratioY);
            break;
        case ResolutionPolicy::FixedHeight:
            m.scaleX = m.scaleY = ratioY;
            break;
        case ResolutionPolicy::FixedWidth:
            m.scaleX = m.scaleY = ratioX;
            break;
    }
    m.offsetX = corner.x + (frame.width - design_.width * m.scaleX) / 2;
    m.offsetY = corner.y + (frame.height - design_.height * m.scaleY) / 2;
    if (policy_ != ResolutionPolicy::ShowAll && policy_ != ResolutionPolicy::ExactFit) {
        // Only part of the design area is on the screen, or more than it.
        m.visible = Size(frame.width / m.scaleX, frame.height / m.scaleY);
        m.visibleOrigin =
            Vec2((design_.width - m.visible.width) / 2, (design_.height - m.visible.height) / 2);
    }
    return m;
}

Size Director::getVisibleSize() const { return mapping().visible; }

Vec2 Director::getVisibleOrigin() const { return mapping().visibleOrigin; }

Size Director::getWinSize() const { return design_; }

Affine Director::designToScreen() const {
    const Mapping m = mapping();
    Affine a;
    a.a = m.scaleX;
    a.d = -m.scaleY;
    a.tx = m.offsetX;
    a.ty = m.offsetY + design_.height * m.scaleY;
    return a;
}

Vec2 Director::screenToDesign(Vec2 pixel) const { return designToScreen().inverse().apply(pixel); }

Rect Director::viewportPixels() const {
    const Mapping m = mapping();
    return Rect(m.offsetX, m.offsetY, design_.width * m.scaleX, design_.height * m.scaleY);
}

// --- frame loop ---------------------------------------------------------------------

void Director::stopAnimation() { animating_ = false; }

void Director::startAnimation() { animating_ = true; }

void Director::mainLoop(double dt) {
    if (!animating_) return;
    deliverTouches();
    ++s_.clock.frames;
    s_.clock.seconds += dt;
    // One walk of the tree finds the nodes with work; it is made again only
    // when something changes the tree or gives work to a node it left out.
    if (frameNodesKept_ && !s_.tree.pass.workMoved)
        holdFrameWork();
    else
        collectFrameWork();
    runSchedules(dt);
    if (s_.tree.pass.workMoved) collectFrameWork();
    runActions(dt);
    if (s_.tree.pass.workMoved) collectFrameWork();
    runUpdates(dt);
    releaseFrameWork();
    advanceFade(dt);
    s_.audio.tick(s_.clock.seconds);
    s_.autoreleasePool.drain();
    if (sceneReleased_) {
        sceneReleased_ = false;
        s_.textures.releaseUnheld();
    }
    s_.warmup.adoptReady(kWarmupBudgetMs);
    s_.textures.uploadTaken();
}

void Director::deliverTouches() {
    // Swapped with a kept list, so that neither loses its storage.
    delivering_.clear();
    delivering_.swap(queued_);
    for (const QueuedTouch& t : delivering_) {
        if (isFading()) {
            s_.touches.reset();
            continue;
        }
        s_.touches.dispatch(t.phase, t.id, t.design);
    }
}

// The nodes of the scenes that have work, in drawing order, retained while the
// phases run: callbacks may remove (and so free) nodes meanwhile.
void Director::collectFrameWork() {
    releaseFrameWork();
    frameNodes_.clear();
    auto& pass = s_.tree.pass;
    pass.workMoved = false;
    ++pass.walk;
    if (running_) collectFrom(running_);
    if (next_) collectFrom(next_);
    frameNodesHeld_ = frameNodesKept_ = true;
}

void Director::holdFrameWork() {
    for (Node* n : frameNodes_) n->retain();
    frameNodesHeld_ = true;
}

void Director::collectFrom(Node* node) {
    if (node->hasFrameWork()) {
        node->retain();
        node->walk_ = s_.tree.pass.walk;
        frameNodes_.push_back(node);
    }
    if (node->children_.empty()) return;
    for (Node* child : node->getChildren()) collectFrom(child);
}

// The list stays for the next frame: a node it holds that this frees marks
// the walk stale (see ~Node), so it is never reached again.
void Director::releaseFrameWork() {
    if (!frameNodesHeld_) return;
    frameNodesHeld_ = false;
    for (Node* n : frameNodes_) n->release();
}

void Director::dropFrameWork() {
    releaseFrameWork();
    frameNodes_.clear();
    frameNodesKept_ = false;
    ++s_.tree.pass.walk;
}

// Each phase takes the nodes that have its kind of work when it starts: work
// that arrives during the phase waits for the next frame anyway.
void Director::runSchedules(double dt) {
    auto& pass = s_.tree.pass;
    PhaseGuard guard(pass.inSchedules, pass.schedules);
    phaseNodes_.clear();
    for (Node* n : frameNodes_) {
        if (n->hasSchedules()) phaseNodes_.push_back(n);
    }
    for (Node* n : phaseNodes_) {
        if (n->isRunning()) n->runSchedules(dt);
    }
}

void Director::runActions(double dt) {
    auto& pass = s_.tree.pass;
    PhaseGuard guard(pass.inActions, pass.actions);
    phaseNodes_.clear();
    for (Node* n : frameNodes_) {
        if (n->hasActions()) phaseNodes_.push_back(n);
    }
    for (Node* n : phaseNodes_) {
        if (n->isRunning()) n->stepActions(static_cast<float>(dt));
    }
}

void Director::runUpdates(double dt) {
    phaseNodes_.clear();
    for (Node* n : frameNodes_) {
        if (n->updatesEachFrame_) phaseNodes_.push_back(n);
    }
    for (Node* n : phaseNodes_) {
        if (n->isRunning()) n->update(static_cast<float>(dt));
    }
}

void Director::advanceFade(double dt) {
    if (!next_) return;
    fadeElapsed_ += dt;
    if (fadeElapsed_ + kFadeEpsilon >= fadeDuration_) finishFade();
}

void Director::finishFade() {
    if (!next_) return;
    Scene* old = running_;
    running_ = next_;
    next_ = nullptr;
    s_.tree.pass.workMoved = true;
    fadeDuration_ = 0;
    fadeElapsed_ = 0;
    s_.touches.reset();
    releaseScene(old);
}

void Director::releaseScene(Scene* scene) {
    if (!scene) return;
    if (scene->isRunning()) scene->onExit();
    scene->cleanup();
    scene->release();
    sceneReleased_ = true;
}

void Director::buildDrawList(DrawContext& ctx) {
    ctx.designToScreen = designToScreen();
    ctx.clip = FrameClip{};
    const Affine identity;
    if (!next_) {
        if (running_) running_->visit(ctx, identity, 1.0f);
        fillBars(ctx, 1.0f);
        return;
    }
    // Through black: the old scene darkens in the first half, the new one
    // brightens in the second.
    const double half = fadeDuration_ / 2.0;
    double darkness;
    if (fadeElapsed_ + kFadeEpsilon < half) {
        if (running_) running_->visit(ctx, identity, 1.0f);
        darkness = fadeElapsed_ / half;
    } else {
        next_->visit(ctx, identity, 1.0f);
        darkness = 1.0 - (fadeElapsed_ - half) / half;
    }
    Color4B black{0, 0, 0, static_cast<uint8_t>(std::lround(std::clamp(darkness, 0.0, 1.0) * 255))};
    appendQuad(ctx, identity, Rect(0, 0, design_.width, design_.height), 0, UvRect{}, black,
               BlendMode::Alpha);
    fillBars(ctx, static_cast<float>(1.0 - std::clamp(darkness, 0.0, 1.0)));
}

void Director::fillBars(DrawContext& ctx, float brightness) const {
    if (bars_ != BarStyle::Backdrop || !view_) return;
    const Size frame = view_->frameSize();
    const Rect area = viewportPixels();
    const int x0 = static_cast<int>(std::lround(area.minX())),
              x1 = static_cast<int>(std::lround(area.maxX()));
    const int y0 = static_cast<int>(std::lround(area.minY())),
              y1 = static_cast<int>(std::lround(area.maxY()));
    ctx.clip = FrameClip{ctx.quads.size(), x0, y0, x1 - x0, y1 - y0};
    appendBackdrop(s_.textures, ctx, ctx.clip, frame, brightness);
}

// --- scenes ----------------------------------------------------------------------------

const char* Director::classNameOf(Scene* scene) {
    const Layer* layer = scene ? scene->gameLayer() : nullptr;
    return layer ? layer->className() : "";
}

void Director::runWithScene(Scene* scene) {
    if (!scene) return;
    s_.events.record("scene", jsonMember("op", jsonString("run")) + "," +
                                  jsonMember("to", jsonString(classNameOf(scene))) + "," +
                                  jsonMember("fade", jsonNumber(0)));
    scene->retain();
    s_.touches.reset();
    s_.tree.pass.workMoved = true;
    Scene* old = running_;
    running_ = scene;
    scene->onEnter();
    releaseScene(old);
}

void Director::replaceScene(Scene* scene, float fadeSeconds) {
    if (!scene) return;
    // A fade already under way ends at once.
    if (next_) finishFade();
    s_.events.record("scene", jsonMember("op", jsonString("replace")) + "," +
                                  jsonMember("to", jsonString(classNameOf(scene))) + "," +
                                  jsonMember("fade", jsonNumber(fadeSeconds)));
    scene->retain();
    s_.touches.reset();
    s_.tree.pass.workMoved = true;
    if (!running_ || fadeSeconds <= 0) {
        Scene* old = running_;
        running_ = scene;
        scene->onEnter();
        releaseScene(old);
        return;
    }
    next_ = scene;
    fadeDuration_ = fadeSeconds;
    fadeElapsed_ = 0;
    scene->onEnter();
}

// --- input --------------------------------------------------------------------------------

// A finger that comes down on the bars around the design area touches nothing
// of the game: what lies there is clipped away, so it must not be hit either.
// Points outside the view itself (only a script can give them) go on as given.
bool Director::beginsInBars(TouchPhase phase, Vec2 pixel) const {
    if (phase != TouchPhase::Began || !view_) return false;
    const Size frame = view_->frameSize();
    const bool onView = pixel.x >= 0 && pixel.y >= 0 && pixel.x < frame.width && pixel.y < frame.height;
    return onView && !viewportPixels().containsPoint(pixel);
}

void Director::queueTouch(TouchPhase phase, int id, Vec2 pixel) {
    if (beginsInBars(phase, pixel)) return;
    queued_.push_back({phase, id, screenToDesign(pixel)});
}

void Director::queueTouchDesign(TouchPhase phase, int id, Vec2 design) {
    queued_.push_back({phase, id, design});
}

void Director::cancelHeldTouches() {
    deliverTouches();
    s_.touches.cancelHeld();
}

void Director::reset() {
    s_.warmup.stop();
    dropFrameWork();  // held still when a frame ended by throwing (a strict-assets stop)
    queued_.clear();
    s_.touches.reset();
    Scene* incoming = next_;
    Scene* running = running_;
    next_ = running_ = nullptr;
    releaseScene(incoming);
    releaseScene(running);
    s_.clock = FrameClock{};
    fadeDuration_ = 0;
    fadeElapsed_ = 0;
    animating_ = true;
    view_ = nullptr;
    design_ = Size(768, 1024);
    policy_ = ResolutionPolicy::ShowAll;
    interval_ = 1.0 / 60;
    s_.autoreleasePool.drain();
}

}  // namespace eng
