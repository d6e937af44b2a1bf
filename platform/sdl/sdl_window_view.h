// The desktop window the game draws into.
#pragma once

#include <SDL.h>

#include <memory>
#include <string>

#include "platform/engine/frame/director.h"

namespace sdl {

class SdlWindowView : public eng::View {
public:
    // A resizable window of width x height pixels, centred; null (with *error set)
    // if the video system cannot open one. `forGl` makes it an OpenGL window
    // (see SdlGlContext::requestGles2).
    static std::unique_ptr<SdlWindowView> open(const std::string& title, int width, int height,
                                               std::string* error, bool forGl = false);
    ~SdlWindowView() override;
    SdlWindowView(const SdlWindowView&) = delete;
    SdlWindowView& operator=(const SdlWindowView&) = delete;

    eng::Size frameSize() const override;
    const std::string& title() const override { return title_; }
    SDL_Window* window() const { return window_; }

private:
    SdlWindowView(SDL_Window* window, std::string title) : window_(window), title_(std::move(title)) {}
    SDL_Window* window_;
    std::string title_;
};

// The largest size of the given aspect ratio that fits the display's usable area
// (never larger than asked).
void fitToUsableBounds(int* width, int* height);

}  // namespace sdl
