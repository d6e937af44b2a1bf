// Feeds SDL's input and window events to the engine as a device's platform
// would: the mouse as finger 0, touches as fingers of their own, minimising as
// going to the background (held touches cancelled first).
#pragma once

#include <SDL.h>

#include <map>

#include "hosts/desktop/input_recorder.h"
#include "platform/engine/engine.h"
#include "platform/sdl/sdl_window_view.h"

namespace desktop {

class WindowInput {
public:
    WindowInput(const sdl::SdlWindowView& view, desktop::InputRecorder* recorder)
        : view_(view), recorder_(recorder) {}

    bool quit() const { return quit_; }
    bool inBackground() const { return background_; }

    void handle(const SDL_Event& e);

private:
    void queue(eng::TouchPhase phase, int id, float x, float y);
    void handleMouse(const SDL_Event& e);
    void handleFinger(const SDL_TouchFingerEvent& f);

    // SDL's finger ids are arbitrary 64-bit numbers; the engine gets the lowest
    // free id from 1 up (0 is the mouse).
    int freeFingerId() const;

    void handleWindow(const SDL_WindowEvent& w);

    // Touches held when the window goes away end there: going to the
    // background cancels them in the game (hosts::enterBackground), and the
    // fingers are forgotten here.
    void forgetHeldTouches();
    void toBackground();
    void toForeground();

    struct Finger {
        int id;
        eng::Vec2 last;
    };
    const sdl::SdlWindowView& view_;
    desktop::InputRecorder* recorder_;
    bool quit_ = false, background_ = false, mouseDown_ = false;
    // The mouse was held when the window went away and its release has not come.
    bool cancelledPress_ = false;
    eng::Vec2 mouse_;
    std::map<SDL_FingerID, Finger> fingers_;
};

}  // namespace desktop
