// The window's events turned into the engine's touches and the game's
// going to the background and back.
#include "hosts/desktop/window_input.h"

#include <algorithm>
#include <utility>

#include "hosts/lifecycle.h"

namespace desktop {

void WindowInput::handle(const SDL_Event& e) {
    switch (e.type) {
        case SDL_QUIT:
            quit_ = true;
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
        case SDL_MOUSEMOTION:
            handleMouse(e);
            break;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP:
            handleFinger(e.tfinger);
            break;
        case SDL_WINDOWEVENT:
            handleWindow(e.window);
            break;
        case SDL_APP_WILLENTERBACKGROUND:
            toBackground();
            break;
        case SDL_APP_DIDENTERFOREGROUND:
            toForeground();
            break;
        default:
            break;
    }
}

void WindowInput::queue(eng::TouchPhase phase, int id, float x, float y) {
    if (recorder_) {
        recorder_->touch(phase, id, {x, y});
    } else {
        eng::director().queueTouch(phase, id, {x, y});
    }
}

void WindowInput::handleMouse(const SDL_Event& e) {
    if (background_) {
        // The press the background cancelled ends here, out of the game's sight.
        if (e.type == SDL_MOUSEBUTTONUP && e.button.which != SDL_TOUCH_MOUSEID &&
            e.button.button == SDL_BUTTON_LEFT) {
            cancelledPress_ = false;
        }
        return;
    }
    if (e.type == SDL_MOUSEMOTION) {
        if (e.motion.which == SDL_TOUCH_MOUSEID || !mouseDown_) return;
        mouse_ = {static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)};
        queue(eng::TouchPhase::Moved, 0, mouse_.x, mouse_.y);
        return;
    }
    if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) return;
    mouse_ = {static_cast<float>(e.button.x), static_cast<float>(e.button.y)};
    const bool down = e.type == SDL_MOUSEBUTTONDOWN;
    if (down == mouseDown_) {
        // The release of a press the background cancelled reaches nothing.
        // Any other lone release is a click whose press SDL swallowed as it
        // brought the restored window back: that click is still a tap.
        if (!down && std::exchange(cancelledPress_, false)) return;
        if (!down) {
            queue(eng::TouchPhase::Began, 0, mouse_.x, mouse_.y);
            queue(eng::TouchPhase::Ended, 0, mouse_.x, mouse_.y);
        }
        return;
    }
    mouseDown_ = down;
    cancelledPress_ = false;
    queue(down ? eng::TouchPhase::Began : eng::TouchPhase::Ended, 0, mouse_.x, mouse_.y);
}

void WindowInput::handleFinger(const SDL_TouchFingerEvent& f) {
    if (background_) return;
    const eng::Size frame = view_.frameSize();
    const eng::Vec2 pixel{f.x * frame.width, f.y * frame.height};
    const bool began = f.type == SDL_FINGERDOWN;
    auto it = fingers_.find(f.fingerId);
    if (began && it != fingers_.end()) return;
    if (!began && it == fingers_.end()) return;
    if (began) it = fingers_.emplace(f.fingerId, Finger{freeFingerId(), pixel}).first;
    it->second.last = pixel;
    const eng::TouchPhase phase = began                    ? eng::TouchPhase::Began
                                  : f.type == SDL_FINGERUP ? eng::TouchPhase::Ended
                                                           : eng::TouchPhase::Moved;
    queue(phase, it->second.id, pixel.x, pixel.y);
    if (phase == eng::TouchPhase::Ended) fingers_.erase(it);
}

int WindowInput::freeFingerId() const {
    int id = 1;
    while (std::any_of(fingers_.begin(), fingers_.end(), [id](const auto& f) { return f.second.id == id; })) {
        ++id;
    }
    return id;
}

void WindowInput::handleWindow(const SDL_WindowEvent& w) {
    switch (w.event) {
        case SDL_WINDOWEVENT_MINIMIZED:
        case SDL_WINDOWEVENT_FOCUS_LOST:
            toBackground();
            break;
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            toForeground();
            break;
        default:
            break;
    }
}

void WindowInput::forgetHeldTouches() {
    cancelledPress_ = mouseDown_;
    mouseDown_ = false;
    fingers_.clear();
}

void WindowInput::toBackground() {
    if (background_) return;
    forgetHeldTouches();
    background_ = true;
    if (recorder_) {
        recorder_->background();  // after the touches before it, in a frame of its own
        return;
    }
    hosts::enterBackground();
}

void WindowInput::toForeground() {
    if (!background_) return;
    background_ = false;
    if (recorder_) {
        recorder_->foreground();
    } else {
        hosts::enterForeground();
    }
}

}  // namespace desktop
