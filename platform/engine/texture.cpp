/*
 * Loads pictures by file name, keeps one shared texture per name, and uploads the pixels only when
 * a handle is first asked for. A request goes through get to load, which decodes the file or falls
 * back to a drawn placeholder; handleFor later creates the device texture and may drop the pixels.
 * A zero handle means not uploaded, which is how setDevice, discard and clear make the next
 * handleFor upload again.
 */
#include "platform/engine/texture.h"

#include <cstdlib>

#include "platform/engine/assets.h"

namespace eng {
namespace {

constexpr int kPlaceholderSide = 64;

std::shared_ptr<Texture> textureFrom(Image image, const std::string& file, bool placeholder) {
    auto t = std::make_shared<Texture>();
    t->file = file;
    t->size = Size(static_cast<float>(image.width), static_cast<float>(image.height));
    t->placeholder = placeholder;
    t->image = std::make_shared<Image>(std::move(image));
    return t;
}

}  // namespace

TextureCache& TextureCache::instance() {
    static TextureCache cache;
    return cache;
}

// Magenta with a white frame two pixels wide and both diagonals. At x = 20, y = 42 the sum 62 is
// within 1 of 63, so the pixel lies on the rising diagonal and is white.
Image TextureCache::placeholderImage() {
    Image img;
    img.width = img.height = kPlaceholderSide;
    img.pixels.resize(static_cast<size_t>(kPlaceholderSide * kPlaceholderSide * 4));
    for (int y = 0; y < kPlaceholderSide; ++y) {
        for (int x = 0; x < kPlaceholderSide; ++x) {
            uint8_t* px = &img.pixels[static_cast<size_t>((y * kPlaceholderSide + x) * 4)];
            const bool cross = std::abs(x - y) <= 1 || std::abs(x + y - (kPlaceholderSide - 1)) <= 1;
            const bool border = x < 2 || y < 2 || x >= kPlaceholderSide - 2 || y >= kPlaceholderSide - 2;
            const uint8_t white = cross || border ? 255 : 0;
            px[0] = 255;
            px[1] = white;
            px[2] = 255;
            px[3] = 255;
        }
    }
    return img;
}

TexturePtr TextureCache::get(const std::string& file) {
    auto it = byName_.find(file);
    if (it != byName_.end()) return it->second;
    TexturePtr t = load(file);
    // After a failed load the name is already in the map, so this emplace changes nothing and both
    // hold the same placeholder.
    byName_.emplace(file, t);
    return t;
}

// A failure is cached as the placeholder, so each file is reported once.
TexturePtr TextureCache::load(const std::string& file) {
    auto bytes = Assets::instance().read(file);
    std::string reason;
    if (!bytes) {
        reason = "file not found";
    } else if (!decoder_) {
        reason = "no picture decoder";
    } else if (auto image = decoder_->decodeImage(*bytes); image && image->width > 0 && image->height > 0) {
        return textureFrom(std::move(*image), file, false);
    } else {
        reason = "not a usable picture";
    }
    TexturePtr placeholder = textureFrom(placeholderImage(), file, true);
    // Cache before reporting: under strict assets the report throws.
    byName_.emplace(file, placeholder);
    Assets::instance().reportFailure(file, reason);
    return placeholder;
}

// Left out of the cache: a later get with this name does not find it.
TexturePtr TextureCache::fromImage(Image image, const std::string& name) {
    return textureFrom(std::move(image), name, false);
}

void TextureCache::setDevice(RenderDevice* device) {
    // Zeroing handles for the same device would upload every picture a second time.
    if (device == device_) return;
    // Handles belong to the old device.
    for (auto& [name, t] : byName_) t->handle = 0;
    device_ = device;
}

TextureHandle TextureCache::handleFor(Texture& t) {
    // Without a device this gives 0 and leaves the pixels in place for a later call.
    if (t.handle || !device_) return t.handle;
    if (!t.image && !t.file.empty()) {
        // The pixels were dropped after an earlier upload to another device.
        if (auto bytes = Assets::instance().read(t.file); bytes && decoder_) {
            if (auto image = decoder_->decodeImage(*bytes))
                t.image = std::make_shared<Image>(std::move(*image));
        }
        if (!t.image && t.placeholder) t.image = std::make_shared<Image>(placeholderImage());
    }
    if (!t.image) return 0;
    t.handle = device_->createTexture(*t.image);
    // Named pictures can be decoded again; generated ones keep their pixels.
    if (t.handle && !t.file.empty() && byName_.count(t.file)) t.image.reset();
    return t.handle;
}

void TextureCache::discard(Texture& t) {
    if (t.handle && device_) device_->destroyTexture(t.handle);
    t.handle = 0;
}

// Textures still held elsewhere outlive this and are uploaded again on their next handleFor, while
// get builds a new one for the same name.
void TextureCache::clear() {
    for (auto& [name, t] : byName_) discard(*t);
    byName_.clear();
}

}  // namespace eng
