#include "platform/sdl/sdl_window_view.h"

#include <algorithm>
#include <cmath>

namespace sdl {

std::unique_ptr<SdlWindowView> SdlWindowView::open(const std::string& title, int width, int height,
                                                   std::string* error, bool forGl) {
    const Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_SHOWN | (forGl ? SDL_WINDOW_OPENGL : 0);
    SDL_Window* window =
        SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height, flags);
    if (!window) {
        if (error) *error = std::string("cannot open a window: ") + SDL_GetError();
        return nullptr;
    }
    return std::unique_ptr<SdlWindowView>(new SdlWindowView(window, title));
}

SdlWindowView::~SdlWindowView() { SDL_DestroyWindow(window_); }

eng::Size SdlWindowView::frameSize() const {
    int w = 0, h = 0;
    SDL_GetWindowSizeInPixels(window_, &w, &h);
    return {static_cast<float>(w), static_cast<float>(h)};
}

void fitToUsableBounds(int* width, int* height) {
    SDL_Rect usable;
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0 || usable.w <= 0 || usable.h <= 0) return;
    const double scale =
        std::min({1.0, static_cast<double>(usable.w) / *width, static_cast<double>(usable.h) / *height});
    *width = std::max(1, static_cast<int>(std::floor(*width * scale)));
    *height = std::max(1, static_cast<int>(std::floor(*height * scale)));
}

}  // namespace sdl
