// The pictures emitters draw: embedded ones, named ones with their border,
// and the soft dot for emitters that name none, each made once and shared.
#include "platform/engine/particles/particle_textures.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "platform/engine/graph/tree_state.h"
#include "platform/engine/media/assets.h"

namespace eng::detail {

namespace {

float clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }

// A white dot with a soft edge, for emitters that name no picture.
Image softDot() {
    constexpr int kSide = 32;
    Image img;
    img.width = img.height = kSide;
    img.pixels.resize(kSide * kSide * 4);
    for (int y = 0; y < kSide; ++y) {
        for (int x = 0; x < kSide; ++x) {
            float dx = (x + 0.5f) / kSide * 2 - 1, dy = (y + 0.5f) / kSide * 2 - 1;
            float d = std::sqrt(dx * dx + dy * dy);
            float a = clamp01(1 - d);
            uint8_t* px = &img.pixels[(y * kSide + x) * 4];
            px[0] = px[1] = px[2] = 255;
            px[3] = static_cast<uint8_t>(std::lround(a * a * 255));
        }
    }
    return img;
}

}  // namespace

void EmitterTextures::followDevice() {
    RenderDevice* now = detail::treeServices().textures.device();
    if (now == device) return;
    for (auto& entry : embedded) entry.second->handle = 0;
    for (auto& entry : whole) entry.second.second->handle = 0;
    if (dot) dot->handle = 0;
    device = now;
}

TexturePtr embeddedTexture(const std::vector<uint8_t>& bytes) {
    EmitterTextures& all = detail::treeServices().emitterTextures;
    std::string key(bytes.begin(), bytes.end());
    if (auto it = all.embedded.find(key); it != all.embedded.end()) return it->second;
    auto image = detail::treeServices().textures.decoder()->decodeImage(bytes);
    if (!image || image->width <= 0 || image->height <= 0) return nullptr;
    TexturePtr t = detail::treeServices().textures.fromImage(std::move(*image));
    all.embedded.emplace(std::move(key), t);
    return t;
}

// Particles are drawn as whole squares, so an emitter takes its picture with
// the transparent border the texture cache trims away (particle pictures are
// small: the border costs little fill).
TexturePtr wholePicture(const std::string& file) {
    TexturePtr cached = detail::treeServices().textures.get(file);
    if (!cached->trimmed()) return cached;
    EmitterTextures& all = detail::treeServices().emitterTextures;
    if (auto it = all.whole.find(cached.get()); it != all.whole.end() && it->second.first.lock() == cached)
        return it->second.second;
    std::optional<Image> image;
    if (cached->whole) {
        // Decoded ahead with its border: no second decoding.
        image = std::move(*cached->whole);
        cached->whole.reset();
    } else if (auto bytes = detail::treeServices().assets.read(file)) {
        image = detail::treeServices().textures.decoder()->decodeImage(*bytes);
    }
    if (!image) return cached;
    TexturePtr t = detail::treeServices().textures.fromImage(std::move(*image), file);
    all.whole[cached.get()] = {cached, t};
    return t;
}

TexturePtr softDotTexture() {
    EmitterTextures& all = detail::treeServices().emitterTextures;
    if (!all.dot) all.dot = detail::treeServices().textures.fromImage(softDot());
    return all.dot;
}

TextureHandle emitterTextureHandle(Texture& t) {
    detail::treeServices().emitterTextures.followDevice();
    return detail::treeServices().textures.handleFor(t);
}

}  // namespace eng::detail
