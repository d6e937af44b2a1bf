// The pictures emitters draw: embedded ones, named ones with their border,
// and the soft dot for emitters that name none, each made once and shared.
#include "platform/engine/particle_textures.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "platform/engine/assets.h"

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

// Generated and embedded pictures, made once and shared by every emitter
// that uses them (a burst per tap must not add a device texture each time).
// The texture cache does not know them, so their handles are dropped here
// when the device changes.
struct EmitterTextures {
    std::unordered_map<std::string, TexturePtr> embedded;  // by the picture's bytes
    // Named pictures with their border, by the trimmed texture they stand for
    // (a cleared cache loads the file afresh, and a fresh copy is made).
    std::unordered_map<const Texture*, std::pair<std::weak_ptr<Texture>, TexturePtr>> whole;
    TexturePtr dot;
    RenderDevice* device = nullptr;

    static EmitterTextures& instance() {
        static EmitterTextures textures;
        return textures;
    }
    void followDevice() {
        RenderDevice* now = TextureCache::instance().device();
        if (now == device) return;
        for (auto& entry : embedded) entry.second->handle = 0;
        for (auto& entry : whole) entry.second.second->handle = 0;
        if (dot) dot->handle = 0;
        device = now;
    }
};

}  // namespace

TexturePtr embeddedTexture(const std::vector<uint8_t>& bytes) {
    EmitterTextures& all = EmitterTextures::instance();
    std::string key(bytes.begin(), bytes.end());
    if (auto it = all.embedded.find(key); it != all.embedded.end()) return it->second;
    auto image = TextureCache::instance().decoder()->decodeImage(bytes);
    if (!image || image->width <= 0 || image->height <= 0) return nullptr;
    TexturePtr t = TextureCache::instance().fromImage(std::move(*image));
    all.embedded.emplace(std::move(key), t);
    return t;
}

// Particles are drawn as whole squares, so an emitter takes its picture with
// the transparent border the texture cache trims away (particle pictures are
// small: the border costs little fill).
TexturePtr wholePicture(const std::string& file) {
    TexturePtr cached = TextureCache::instance().get(file);
    if (!cached->trimmed()) return cached;
    EmitterTextures& all = EmitterTextures::instance();
    if (auto it = all.whole.find(cached.get()); it != all.whole.end() && it->second.first.lock() == cached)
        return it->second.second;
    std::optional<Image> image;
    if (cached->whole) {
        // Decoded ahead with its border: no second decoding.
        image = std::move(*cached->whole);
        cached->whole.reset();
    } else if (auto bytes = Assets::instance().read(file)) {
        image = TextureCache::instance().decoder()->decodeImage(*bytes);
    }
    if (!image) return cached;
    TexturePtr t = TextureCache::instance().fromImage(std::move(*image), file);
    all.whole[cached.get()] = {cached, t};
    return t;
}

TexturePtr softDotTexture() {
    EmitterTextures& all = EmitterTextures::instance();
    if (!all.dot) all.dot = TextureCache::instance().fromImage(softDot());
    return all.dot;
}

TextureHandle emitterTextureHandle(Texture& t) {
    EmitterTextures::instance().followDevice();
    return TextureCache::instance().handleFor(t);
}

}  // namespace eng::detail
