#include "platform/sdl/sdl_surface.h"

#include <cstring>

namespace sdl {

std::optional<eng::Image> imageFromSurface(SDL_Surface* surface) {
    if (!surface) return std::nullopt;
    // A decoder that gives RGBA already needs no converted copy.
    SurfacePtr converted;
    SDL_Surface* rgba = surface;
    if (surface->format->format != SDL_PIXELFORMAT_RGBA32) {
        converted.reset(SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGBA32, 0));
        if (!converted) return std::nullopt;
        rgba = converted.get();
    }
    eng::Image image;
    image.width = rgba->w;
    image.height = rgba->h;
    const size_t rowBytes = static_cast<size_t>(image.width) * 4;
    SDL_LockSurface(rgba);
    const auto* src = static_cast<const uint8_t*>(rgba->pixels);
    if (static_cast<size_t>(rgba->pitch) == rowBytes) {
        // Copied in one go, without filling the buffer with zeros first.
        image.pixels.assign(src, src + rowBytes * image.height);
    } else {
        image.pixels.resize(rowBytes * image.height);
        for (int y = 0; y < image.height; ++y) {
            std::memcpy(image.pixels.data() + rowBytes * y, src + static_cast<size_t>(rgba->pitch) * y,
                        rowBytes);
        }
    }
    SDL_UnlockSurface(rgba);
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
