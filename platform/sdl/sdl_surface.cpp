#include "platform/sdl/sdl_surface.h"

#include <cstring>

namespace sdl {

std::optional<eng::Image> imageFromSurface(SDL_Surface* surface) {
    if (!surface) return std::nullopt;
    SurfacePtr rgba(SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGBA32, 0));
    if (!rgba) return std::nullopt;
    eng::Image image;
    image.width = rgba->w;
    image.height = rgba->h;
    const size_t rowBytes = static_cast<size_t>(image.width) * 4;
    image.pixels.resize(rowBytes * image.height);
    SDL_LockSurface(rgba.get());
    const auto* src = static_cast<const uint8_t*>(rgba->pixels);
    for (int y = 0; y < image.height; ++y) {
        std::memcpy(image.pixels.data() + rowBytes * y, src + static_cast<size_t>(rgba->pitch) * y, rowBytes);
    }
    SDL_UnlockSurface(rgba.get());
    return image;
}

SurfacePtr surfaceFromImage(const eng::Image& image) {
    SurfacePtr surface(
        SDL_CreateRGBSurfaceWithFormat(0, image.width, image.height, 32, SDL_PIXELFORMAT_RGBA32));
    if (!surface) return nullptr;
    const size_t rowBytes = static_cast<size_t>(image.width) * 4;
    SDL_LockSurface(surface.get());
    auto* dst = static_cast<uint8_t*>(surface->pixels);
    for (int y = 0; y < image.height; ++y) {
        std::memcpy(dst + static_cast<size_t>(surface->pitch) * y, image.pixels.data() + rowBytes * y,
                    rowBytes);
    }
    SDL_UnlockSurface(surface.get());
    return surface;
}

}  // namespace sdl
