// Conversions between SDL surfaces and the engine's RGBA images.
#pragma once

#include <SDL.h>

#include <memory>
#include <optional>

#include "platform/engine/devices/media.h"

namespace sdl {

struct SurfaceDeleter {
    void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
using SurfacePtr = std::unique_ptr<SDL_Surface, SurfaceDeleter>;

// Any surface to tightly packed RGBA rows, top to bottom; nullopt if SDL cannot convert it.
std::optional<eng::Image> imageFromSurface(SDL_Surface* surface);
// A new RGBA32 surface holding a copy of the image.
SurfacePtr surfaceFromImage(const eng::Image& image);

}  // namespace sdl
