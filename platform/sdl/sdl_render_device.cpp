#include "platform/sdl/sdl_render_device.h"

#include <algorithm>
#include <string>

#include "platform/sdl/sdl_surface.h"

namespace sdl {

SDL_BlendMode sdlBlendMode(eng::BlendMode mode) {
    switch (mode) {
        case eng::BlendMode::Additive:
            return SDL_BLENDMODE_ADD;
        case eng::BlendMode::Opaque:
            return SDL_BLENDMODE_NONE;
        case eng::BlendMode::Premultiplied:
            return SDL_ComposeCustomBlendMode(SDL_BLENDFACTOR_ONE, SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA,
                                              SDL_BLENDOPERATION_ADD, SDL_BLENDFACTOR_ONE,
                                              SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA, SDL_BLENDOPERATION_ADD);
        case eng::BlendMode::Alpha:
            break;
    }
    return SDL_BLENDMODE_BLEND;
}

std::unique_ptr<SdlRenderDevice> SdlRenderDevice::forWindow(SDL_Window* window, bool vsync,
                                                            std::string* error) {
    const Uint32 accelerated = SDL_RENDERER_ACCELERATED | (vsync ? SDL_RENDERER_PRESENTVSYNC : 0);
    SDL_Renderer* r = SDL_CreateRenderer(window, -1, accelerated);
    if (!r) r = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    if (!r) {
        if (error) *error = std::string("no renderer for the window: ") + SDL_GetError();
        return nullptr;
    }
    return std::unique_ptr<SdlRenderDevice>(new SdlRenderDevice(r, nullptr));
}

std::unique_ptr<SdlRenderDevice> SdlRenderDevice::offscreen(int width, int height, std::string* error) {
    SDL_Surface* target = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_Renderer* r = target ? SDL_CreateSoftwareRenderer(target) : nullptr;
    if (!r) {
        if (error) *error = std::string("no offscreen renderer: ") + SDL_GetError();
        SDL_FreeSurface(target);
        return nullptr;
    }
    return std::unique_ptr<SdlRenderDevice>(new SdlRenderDevice(r, target));
}

SdlRenderDevice::SdlRenderDevice(SDL_Renderer* renderer, SDL_Surface* target)
    : renderer_(renderer), target_(target), software_(isSoftware()) {}

SdlRenderDevice::~SdlRenderDevice() {
    for (auto& [handle, t] : textures_) SDL_DestroyTexture(t.texture);
    if (white_) SDL_DestroyTexture(white_);
    SDL_DestroyRenderer(renderer_);
    SDL_FreeSurface(target_);
}

bool SdlRenderDevice::isSoftware() const {
    SDL_RendererInfo info;
    return SDL_GetRendererInfo(renderer_, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE);
}

namespace {

// The picture inside a transparent border one texel wide.
std::vector<uint8_t> withBorder(const eng::Image& image) {
    const size_t rowBytes = static_cast<size_t>(image.width) * 4, paddedRow = rowBytes + 8;
    std::vector<uint8_t> padded(paddedRow * (image.height + 2), 0);
    for (int y = 0; y < image.height; ++y) {
        std::copy_n(image.pixels.data() + rowBytes * y, rowBytes, padded.data() + paddedRow * (y + 1) + 4);
    }
    return padded;
}

}  // namespace

eng::TextureHandle SdlRenderDevice::createTexture(const eng::Image& image) {
    if (image.width <= 0 || image.height <= 0) return 0;
    const int border = software_ ? 1 : 0;
    const int w = image.width + 2 * border, h = image.height + 2 * border;
    SDL_Texture* texture =
        SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, w, h);
    if (!texture) return 0;
    if (software_) {
        SDL_UpdateTexture(texture, nullptr, withBorder(image).data(), w * 4);
    } else {
        SDL_UpdateTexture(texture, nullptr, image.pixels.data(), w * 4);
    }
    SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
    const eng::TextureHandle handle = nextHandle_++;
    textures_[handle] = DeviceTexture{texture, image.width, image.height};
    return handle;
}

void SdlRenderDevice::destroyTexture(eng::TextureHandle t) {
    auto it = textures_.find(t);
    if (it == textures_.end()) return;
    SDL_DestroyTexture(it->second.texture);
    textures_.erase(it);
}

void SdlRenderDevice::drawFrame(const std::vector<eng::Quad>& quads) {
    render(quads);
    SDL_RenderPresent(renderer_);
    lastFrame_ = quads;
}

std::optional<eng::Image> SdlRenderDevice::readPixels() {
    // A presented window back buffer is undefined, so the last frame is drawn again and
    // read before any present; an offscreen surface gives the same pixels either way.
    render(lastFrame_);
    int w = 0, h = 0;
    if (SDL_GetRendererOutputSize(renderer_, &w, &h) != 0 || w <= 0 || h <= 0) return std::nullopt;
    eng::Image image;
    image.width = w;
    image.height = h;
    image.pixels.resize(static_cast<size_t>(w) * h * 4);
    if (SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA32, image.pixels.data(), w * 4) != 0) {
        return std::nullopt;
    }
    return image;
}

eng::Size SdlRenderDevice::targetSize() const {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    return {static_cast<float>(w), static_cast<float>(h)};
}

void SdlRenderDevice::render(const std::vector<eng::Quad>& quads) {
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    lastBatches_ = 0;
    size_t start = 0;
    while (start < quads.size()) {
        size_t end = start + 1;
        while (end < quads.size() && quads[end].texture == quads[start].texture &&
               quads[end].blend == quads[start].blend) {
            ++end;
        }
        drawBatch(&quads[start], end - start);
        ++lastBatches_;
        start = end;
    }
}

SDL_Texture* SdlRenderDevice::whiteTexture() {
    if (!white_) {
        const uint8_t texel[4] = {255, 255, 255, 255};
        white_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, 1, 1);
        if (white_) SDL_UpdateTexture(white_, nullptr, texel, 4);
    }
    return white_;
}

SDL_BlendMode SdlRenderDevice::applyBlend(SDL_Texture* texture, eng::BlendMode mode) {
    const SDL_BlendMode wanted = sdlBlendMode(mode);
    if (SDL_SetTextureBlendMode(texture, wanted) == 0) return wanted;
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    return SDL_BLENDMODE_BLEND;
}

void SdlRenderDevice::drawBatch(const eng::Quad* first, size_t count) {
    SDL_Texture* texture = nullptr;
    // Texture coordinates of the picture inside its border: u' = (1 + u w) / (w + 2).
    float uScale = 1, uOffset = 0, vScale = 1, vOffset = 0;
    if (first->texture == 0) {
        texture = whiteTexture();
        if (!texture) return;
        uScale = vScale = 0, uOffset = vOffset = 0.5f;
    } else {
        auto it = textures_.find(first->texture);
        if (it == textures_.end()) return;  // destroyed or never made: nothing to show
        texture = it->second.texture;
        if (software_) {
            const float w = static_cast<float>(it->second.width), h = static_cast<float>(it->second.height);
            uScale = w / (w + 2), uOffset = 1 / (w + 2);
            vScale = h / (h + 2), vOffset = 1 / (h + 2);
        }
    }
    const SDL_BlendMode blend = applyBlend(texture, first->blend);
    const float nudge = software_ && blend != SDL_BLENDMODE_BLEND ? 1.0f / 512 : 0.0f;

    vertices_.clear();
    indices_.clear();
    for (size_t q = 0; q < count; ++q) {
        const int base = static_cast<int>(vertices_.size());
        for (const eng::Vertex& v : first[q].v) {
            vertices_.push_back(SDL_Vertex{
                {v.x, v.y}, {v.r, v.g, v.b, v.a}, {uOffset + v.u * uScale, vOffset + v.v * vScale}});
        }
        vertices_.back().position.y += nudge;
        // Corners come top-left, bottom-left, top-right, bottom-right. Both triangles
        // hold the top-left to bottom-right diagonal: SDL's software renderer then
        // recognises an axis-aligned quad as a rectangle copy (the other split
        // makes it copy a wrong part of the picture).
        for (int i : {0, 1, 3, 0, 3, 2}) indices_.push_back(base + i);
    }
    SDL_RenderGeometry(renderer_, texture, vertices_.data(), static_cast<int>(vertices_.size()),
                       indices_.data(), static_cast<int>(indices_.size()));
}

}  // namespace sdl
