#include "platform/sdl/sdl_render_device.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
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

void SdlRenderDevice::drawFrame(const std::vector<eng::Quad>& quads, const eng::FrameClip& clip) {
    render(quads, clip);
    SDL_RenderPresent(renderer_);
    lastFrame_ = &quads;
    lastClip_ = clip;
}

std::optional<eng::Image> SdlRenderDevice::readPixels() {
    // A presented window back buffer is undefined, so the last frame is drawn again and
    // read before any present; an offscreen surface still holds the frame as drawn.
    if (!target_ && lastFrame_) render(*lastFrame_, lastClip_);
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

void SdlRenderDevice::render(const std::vector<eng::Quad>& quads, const eng::FrameClip& clip) {
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderSetClipRect(renderer_, nullptr);
    SDL_RenderClear(renderer_);
    lastBatches_ = 0;
    const size_t clipped = std::min(clip.quads, quads.size());
    if (clipped > 0) {
        const SDL_Rect rect{clip.x, clip.y, std::max(0, clip.width), std::max(0, clip.height)};
        SDL_RenderSetClipRect(renderer_, &rect);
        drawRange(quads, 0, clipped);
        SDL_RenderSetClipRect(renderer_, nullptr);
    }
    drawRange(quads, clipped, quads.size());
}

void SdlRenderDevice::drawRange(const std::vector<eng::Quad>& quads, size_t first, size_t last) {
    size_t start = first;
    while (start < last) {
        size_t end = start + 1;
        while (end < last && quads[end].texture == quads[start].texture &&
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

namespace {

// SDL's software triangle filler works in 32-bit integers on whole pixels doubled
// (one bit of fraction) and texel indices truncated from u * texture width. Per
// triangle it forms (third vertex's texel) * |edge cross product|, which wraps past
// 2^31 for a big enough triangle on a big enough texture (a 720 px ring drawn 1000 px
// wide, rotated), and it then reads texels outside the picture. Its edge functions,
// sampled over the bounding box, must fit as well.
struct FillerPoint {
    int64_t x, y;
};

constexpr int64_t kFillerLimit = INT32_MAX;
constexpr float kFillerCoordLimit = 1 << 24;

bool toFillerPoint(const SDL_FPoint& p, FillerPoint* out) {
    if (!(std::fabs(p.x) < kFillerCoordLimit && std::fabs(p.y) < kFillerCoordLimit)) return false;
    *out = {int64_t{static_cast<int>(p.x)} * 2, int64_t{static_cast<int>(p.y)} * 2};
    return true;
}

bool fitsTriangleFiller(const SDL_Vertex& a, const SDL_Vertex& b, const SDL_Vertex& c, int texW, int texH) {
    FillerPoint pa, pb, pc;
    if (!toFillerPoint(a.position, &pa) || !toFillerPoint(b.position, &pb) ||
        !toFillerPoint(c.position, &pc)) {
        return false;
    }
    const int64_t area = std::llabs((pb.x - pa.x) * (pc.y - pa.y) - (pb.y - pa.y) * (pc.x - pa.x));
    const int64_t boxW = std::max({pa.x, pb.x, pc.x}) - std::min({pa.x, pb.x, pc.x}) + 4;
    const int64_t boxH = std::max({pa.y, pb.y, pc.y}) - std::min({pa.y, pb.y, pc.y}) + 4;
    const int64_t texel = std::max<int64_t>(
        {1, static_cast<int>(c.tex_coord.x * texW), static_cast<int>(c.tex_coord.y * texH)});
    return 2 * boxW * boxH <= kFillerLimit && area * texel <= kFillerLimit;
}

// Corners come top-left, bottom-left, top-right, bottom-right. Both triangles hold
// the top-left to bottom-right diagonal: SDL's software renderer then recognises an
// axis-aligned quad as a rectangle copy (the other split makes it copy a wrong part
// of the picture).
constexpr int kQuadIndices[6] = {0, 1, 3, 0, 3, 2};

bool fitsTriangleFiller(const SDL_Vertex* quad, int texW, int texH) {
    return fitsTriangleFiller(quad[0], quad[1], quad[3], texW, texH) &&
           fitsTriangleFiller(quad[0], quad[3], quad[2], texW, texH);
}

// SDL's software renderer draws a quad's two triangles as one rectangle copy, which
// has none of the triangle filler's limits, when this test of its holds: it takes
// the current triangle's top-left and bottom-right corners by a quick search and
// checks both triangles' third corners against them (so a mirrored quad fails).
bool takesRectangleCopy(const SDL_Vertex* q) {
    const int first[3] = {kQuadIndices[0], kQuadIndices[1], kQuadIndices[2]};
    const int k0 = kQuadIndices[3], k1 = kQuadIndices[4], k2 = kQuadIndices[5];
    const auto x = [&](int k) { return q[k].position.x; };
    const auto y = [&](int k) { return q[k].position.y; };
    int a = 0, b = 0;
    if (x(k0) <= x(k1) && y(k0) <= y(k1)) {
        a = x(k0) <= x(k2) && y(k0) <= y(k2) ? k0 : k2;
    } else {
        a = x(k1) <= x(k2) && y(k1) <= y(k2) ? k1 : k2;
    }
    if (x(k0) >= x(k1) && y(k0) >= y(k1)) {
        b = x(k0) >= x(k2) && y(k0) >= y(k2) ? k0 : k2;
    } else {
        b = x(k1) >= x(k2) && y(k1) >= y(k2) ? k1 : k2;
    }
    const int c = k0 != a && k0 != b ? k0 : (k1 != a && k1 != b ? k1 : k2);
    const int c2 =
        first[0] != a && first[0] != b ? first[0] : (first[1] != a && first[1] != b ? first[1] : first[2]);
    const auto boxCorner = [&](int k) {
        return (x(a) == x(k) && y(b) == y(k)) || (y(a) == y(k) && x(b) == x(k));
    };
    const auto sameColour = [&](int k) {
        return q[k].color.r == q[a].color.r && q[k].color.g == q[a].color.g && q[k].color.b == q[a].color.b &&
               q[k].color.a == q[a].color.a;
    };
    return boxCorner(c) && boxCorner(c2) && sameColour(b) && sameColour(c) && sameColour(c2);
}

float mix(float a, float b, float t) { return a + (b - a) * t; }

Uint8 mix(Uint8 a, Uint8 b, float t) {
    return static_cast<Uint8>(std::lround(mix(static_cast<float>(a), static_cast<float>(b), t)));
}

SDL_Vertex mix(const SDL_Vertex& a, const SDL_Vertex& b, float t) {
    return SDL_Vertex{{mix(a.position.x, b.position.x, t), mix(a.position.y, b.position.y, t)},
                      {mix(a.color.r, b.color.r, t), mix(a.color.g, b.color.g, t),
                       mix(a.color.b, b.color.b, t), mix(a.color.a, b.color.a, t)},
                      {mix(a.tex_coord.x, b.tex_coord.x, t), mix(a.tex_coord.y, b.tex_coord.y, t)}};
}

// The point of the quad at (s across, t down), 0..1 each.
SDL_Vertex quadPoint(const SDL_Vertex* q, float s, float t) {
    return mix(mix(q[0], q[2], s), mix(q[1], q[3], s), t);
}

bool missesTarget(const SDL_Vertex* q, float targetW, float targetH) {
    float minX = q[0].position.x, maxX = minX, minY = q[0].position.y, maxY = minY;
    for (int i = 1; i < 4; ++i) {
        minX = std::min(minX, q[i].position.x), maxX = std::max(maxX, q[i].position.x);
        minY = std::min(minY, q[i].position.y), maxY = std::max(maxY, q[i].position.y);
    }
    return maxX < 0 || maxY < 0 || minX >= targetW || minY >= targetH;
}

// The n x n pieces of a quad that lie on the target, corners in quad order.
// Neighbouring pieces share corner values exactly, so they tile without gaps.
std::vector<std::array<SDL_Vertex, 4>> piecesOf(const SDL_Vertex* q, int n, float targetW, float targetH) {
    std::vector<SDL_Vertex> grid;
    grid.reserve(static_cast<size_t>(n + 1) * (n + 1));
    for (int j = 0; j <= n; ++j) {
        for (int i = 0; i <= n; ++i) {
            grid.push_back(quadPoint(q, static_cast<float>(i) / n, static_cast<float>(j) / n));
        }
    }
    std::vector<std::array<SDL_Vertex, 4>> pieces;
    for (int j = 0; j < n; ++j) {
        for (int i = 0; i < n; ++i) {
            const size_t top = static_cast<size_t>(j) * (n + 1) + i, bottom = top + n + 1;
            std::array<SDL_Vertex, 4> piece{grid[top], grid[bottom], grid[top + 1], grid[bottom + 1]};
            if (!missesTarget(piece.data(), targetW, targetH)) pieces.push_back(piece);
        }
    }
    return pieces;
}

// The fewest pieces (up to a bound) the filler can draw safely; pieces that still do
// not fit at the bound are left out rather than drawn from outside the picture.
std::vector<std::array<SDL_Vertex, 4>> safePiecesOf(const SDL_Vertex* q, int texW, int texH, float targetW,
                                                    float targetH) {
    constexpr int kMostPiecesAcross = 256;
    std::vector<std::array<SDL_Vertex, 4>> pieces;
    for (int n = 2;; n = std::min(kMostPiecesAcross, n + std::max(1, n / 4))) {
        pieces = piecesOf(q, n, targetW, targetH);
        const auto fits = [&](const std::array<SDL_Vertex, 4>& p) {
            return fitsTriangleFiller(p.data(), texW, texH);
        };
        if (std::all_of(pieces.begin(), pieces.end(), fits)) return pieces;
        if (n == kMostPiecesAcross) {
            std::erase_if(pieces, [&](const std::array<SDL_Vertex, 4>& p) { return !fits(p); });
            return pieces;
        }
    }
}

}  // namespace

void SdlRenderDevice::appendQuad(const SDL_Vertex* corners, float nudge) {
    const int base = static_cast<int>(vertices_.size());
    vertices_.insert(vertices_.end(), corners, corners + 4);
    vertices_.back().position.y += nudge;
    for (int i : kQuadIndices) indices_.push_back(base + i);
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
    int texW = 1, texH = 1, targetW = 0, targetH = 0;
    SDL_QueryTexture(texture, nullptr, nullptr, &texW, &texH);
    SDL_GetRendererOutputSize(renderer_, &targetW, &targetH);

    vertices_.clear();
    indices_.clear();
    for (size_t q = 0; q < count; ++q) {
        SDL_Vertex corners[4];
        for (int i = 0; i < 4; ++i) {
            const eng::Vertex& v = first[q].v[i];
            corners[i] = {{v.x, v.y}, {v.r, v.g, v.b, v.a}, {uOffset + v.u * uScale, vOffset + v.v * vScale}};
        }
        SDL_Vertex nudged[4] = {corners[0], corners[1], corners[2], corners[3]};
        nudged[3].position.y += nudge;
        if (!software_ || takesRectangleCopy(nudged) || fitsTriangleFiller(nudged, texW, texH)) {
            appendQuad(corners, nudge);
            continue;
        }
        for (const auto& piece :
             safePiecesOf(corners, texW, texH, static_cast<float>(targetW), static_cast<float>(targetH))) {
            appendQuad(piece.data(), nudge);
        }
    }
    SDL_RenderGeometry(renderer_, texture, vertices_.data(), static_cast<int>(vertices_.size()),
                       indices_.data(), static_cast<int>(indices_.size()));
}

}  // namespace sdl
