#include "platform/engine/media/texture.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>

#include "platform/engine/media/assets.h"

#ifdef GLIMMER_PACKED_PICTURES
#include <zstd.h>
#endif

namespace eng {
namespace {

constexpr int kPlaceholderSide = 64;

std::shared_ptr<Texture> textureFrom(Image image, const std::string& file, bool placeholder) {
    auto t = std::make_shared<Texture>();
    t->file = file;
    t->size = Size(static_cast<float>(image.width), static_cast<float>(image.height));
    t->part = Rect(0, 0, t->size.width, t->size.height);
    t->placeholder = placeholder;
    t->image = std::make_shared<Image>(std::move(image));
    return t;
}

bool columnIsClear(const Image& image, int x, int top, int bottom) {
    for (int y = top; y <= bottom; ++y) {
        if (image.pixels[(static_cast<size_t>(y) * image.width + x) * 4 + 3]) return false;
    }
    return true;
}

bool rowIsClear(const Image& image, int y) {
    const uint8_t* row = &image.pixels[static_cast<size_t>(y) * image.width * 4];
    for (int x = 0; x < image.width; ++x) {
        if (row[x * 4 + 3]) return false;
    }
    return true;
}

// The smallest rectangle holding every pixel that is not fully transparent,
// grown by one pixel (filtering reads the neighbours), in pixels from the
// top-left; empty for a fully transparent picture.
Rect visibleRect(const Image& image) {
    int top = 0, bottom = image.height - 1;
    while (top <= bottom && rowIsClear(image, top)) ++top;
    if (top > bottom) return Rect();
    while (rowIsClear(image, bottom)) --bottom;
    int left = 0, right = image.width - 1;
    while (columnIsClear(image, left, top, bottom)) ++left;
    while (columnIsClear(image, right, top, bottom)) --right;
    left = std::max(left - 1, 0);
    top = std::max(top - 1, 0);
    right = std::min(right + 1, image.width - 1);
    bottom = std::min(bottom + 1, image.height - 1);
    return Rect(static_cast<float>(left), static_cast<float>(top), static_cast<float>(right - left + 1),
                static_cast<float>(bottom - top + 1));
}

// The rectangle r of the picture, in the picture's own buffer: each row moves
// towards the front, never over a row still to be moved.
Image cropInPlace(Image image, const Rect& r) {
    const int w = static_cast<int>(r.size.width), h = static_cast<int>(r.size.height);
    const size_t rowBytes = static_cast<size_t>(w) * 4;
    for (int y = 0; y < h; ++y) {
        const size_t from =
            ((static_cast<size_t>(r.minY()) + y) * image.width + static_cast<size_t>(r.minX())) * 4;
        std::memmove(image.pixels.data() + rowBytes * y, image.pixels.data() + from, rowBytes);
    }
    image.width = w;
    image.height = h;
    image.pixels.resize(rowBytes * h);
    image.pixels.shrink_to_fit();
    return image;
}

// A named picture without its transparent border: a full-screen sheet that
// shows a small figure costs the figure's pixels, not the screen's.
std::shared_ptr<Texture> trimmedTextureFrom(Image image, const std::string& file) {
    const Rect visible = visibleRect(image);
    const bool whole = visible.size.width == static_cast<float>(image.width) &&
                       visible.size.height == static_cast<float>(image.height);
    if (whole) {
        // Only a picture without a clear border can be a background.
        std::shared_ptr<const EdgeColors> edges = edgeColorsOf(image);
        auto t = textureFrom(std::move(image), file, false);
        t->edges = std::move(edges);
        return t;
    }
    const Size size(static_cast<float>(image.width), static_cast<float>(image.height));
    auto t = textureFrom(cropInPlace(std::move(image), visible), file, false);
    t->size = size;
    t->part = visible;
    return t;
}

// The mean colour of a patch, weighted by alpha so clear texels lend no colour.
Color4B patchMean(const Image& image, int x0, int y0, int x1, int y1) {
    uint64_t r = 0, g = 0, b = 0, a = 0, n = 0;
    for (int y = y0; y < y1; ++y) {
        const uint8_t* px = &image.pixels[(static_cast<size_t>(y) * image.width + x0) * 4];
        for (int x = x0; x < x1; ++x, px += 4) {
            r += uint64_t{px[0]} * px[3], g += uint64_t{px[1]} * px[3], b += uint64_t{px[2]} * px[3];
            a += px[3];
            ++n;
        }
    }
    if (a == 0 || n == 0) return Color4B{0, 0, 0, 0};
    return Color4B{static_cast<uint8_t>(r / a), static_cast<uint8_t>(g / a), static_cast<uint8_t>(b / a),
                   static_cast<uint8_t>(a / n)};
}

#ifdef GLIMMER_PACKED_PICTURES
// The fastest level that still packs the pictures tightly: the packing runs
// on the warm-up's workers, the unpacking on the frames' thread.
constexpr int kPackLevel = 1;

std::shared_ptr<const std::vector<uint8_t>> packedPixels(const std::vector<uint8_t>& pixels) {
    // Left uninitialised: only the pages the packed bytes reach are touched.
    const size_t bound = ZSTD_compressBound(pixels.size());
    const std::unique_ptr<uint8_t[]> out(new uint8_t[bound]);
    const size_t n = ZSTD_compress(out.get(), bound, pixels.data(), pixels.size(), kPackLevel);
    if (ZSTD_isError(n)) return nullptr;
    return std::make_shared<const std::vector<uint8_t>>(out.get(), out.get() + n);
}

// The picture's pixels from its packed copy, or null if they do not come back whole.
std::shared_ptr<Image> unpackedImage(const Texture& t) {
    auto image = std::make_shared<Image>();
    image->width = static_cast<int>(t.part.size.width);
    image->height = static_cast<int>(t.part.size.height);
    image->pixels.resize(t.pixelBytes());
    const size_t n =
        ZSTD_decompress(image->pixels.data(), image->pixels.size(), t.packed->data(), t.packed->size());
    if (ZSTD_isError(n) || n != image->pixels.size()) return nullptr;
    return image;
}
#else
std::shared_ptr<const std::vector<uint8_t>> packedPixels(const std::vector<uint8_t>&) { return nullptr; }
std::shared_ptr<Image> unpackedImage(const Texture&) { return nullptr; }
#endif

}  // namespace

std::shared_ptr<const EdgeColors> edgeColorsOf(const Image& image) {
    // Background-sized pictures only; the patches reach this far in and
    // overlap their neighbours by half, so the samples change smoothly.
    constexpr int kSmallestSide = 512, kDepth = 32;
    const int w = image.width, h = image.height;
    if (w < kSmallestSide || h < kSmallestSide) return nullptr;
    auto edges = std::make_shared<EdgeColors>();
    constexpr int n = EdgeColors::kSamples;
    for (int i = 0; i < n; ++i) {
        const int x0 = std::max(0, w * (2 * i - 1) / (2 * n)), x1 = std::min(w, w * (2 * i + 3) / (2 * n));
        const int y0 = std::max(0, h * (2 * i - 1) / (2 * n)), y1 = std::min(h, h * (2 * i + 3) / (2 * n));
        edges->top[i] = patchMean(image, x0, 0, x1, kDepth);
        edges->bottom[i] = patchMean(image, x0, h - kDepth, x1, h);
        edges->left[i] = patchMean(image, 0, y0, kDepth, y1);
        edges->right[i] = patchMean(image, w - kDepth, y0, w, y1);
    }
    return edges;
}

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
    TexturePtr t;
    if (it != byName_.end()) {
        t = it->second;
    } else {
        t = load(file);
        byName_.emplace(file, t);
    }
    // Uploaded between the frames that follow, a slice at a time, or by the
    // first frame that draws it, whichever comes first.
    if (device_ && !t->handle) taken_.push_back(t);
    return t;
}

void TextureCache::uploadTaken(size_t mostPixels) {
    size_t pixels = 0;
    while (nextTaken_ < taken_.size() && (pixels == 0 || pixels < mostPixels)) {
        TexturePtr t = taken_[nextTaken_++].lock();
        if (!t || t->handle || !device_) continue;
        // A packed picture is unpacked first, which costs about as much again.
        const size_t size = t->image ? t->pixelBytes() / 4 : t->packed ? t->pixelBytes() / 2 : 0;
        if (pixels != 0 && pixels + size > mostPixels) {
            --nextTaken_;  // the next frame's
            break;
        }
        handleFor(*t);
        pixels += std::max<size_t>(size, 1);
    }
    if (nextTaken_ == taken_.size()) {
        taken_.clear();
        nextTaken_ = 0;
    }
}

// A failure is cached as the placeholder, so each file is reported once.
TexturePtr TextureCache::load(const std::string& file) {
    auto bytes = assets_.read(file);
    std::string reason;
    if (!bytes) {
        reason = "file not found";
    } else if (!decoder_) {
        reason = "no picture decoder";
    } else {
        try {
            if (auto image = decoder_->decodeImage(*bytes); image && image->width > 0 && image->height > 0) {
                if (makeRoom(image->pixels.size())) {
                    TexturePtr t = prepare(file, std::move(*image));
                    count(*t);
                    return t;
                }
                reason = "over the memory budget for pictures";
            } else {
                reason = "not a usable picture";
            }
        } catch (const std::bad_alloc&) {
            reason = "not enough memory to decode it";
        }
    }
    TexturePtr placeholder = textureFrom(placeholderImage(), file, true);
    // Cache before reporting: under strict assets the report throws.
    byName_.emplace(file, placeholder);
    assets_.reportFailure(file, reason);
    return placeholder;
}

Rect Texture::trimmedPartIn(Size content) const {
    const float kx = size.width > 0 ? content.width / size.width : 0;
    const float ky = size.height > 0 ? content.height / size.height : 0;
    return Rect(part.minX() * kx, (size.height - part.maxY()) * ky, part.size.width * kx,
                part.size.height * ky);
}

TexturePtr TextureCache::fromImage(Image image, const std::string& name) {
    TexturePtr t = textureFrom(std::move(image), name, false);
    // Labels re-render often: drop the entries of freed pictures as the list grows.
    if (generated_.size() >= 2 * generatedAlive_ + 16) {
        std::erase_if(generated_, [](const std::weak_ptr<Texture>& w) { return w.expired(); });
        generatedAlive_ = generated_.size();
    }
    generated_.push_back(t);
    return t;
}

TexturePtr TextureCache::prepare(const std::string& file, Image image, bool keepWhole) {
    std::shared_ptr<Image> whole = keepWhole ? std::make_shared<Image>(image) : nullptr;
    TexturePtr t = trimmedTextureFrom(std::move(image), file);
    if (t->trimmed()) t->whole = std::move(whole);
    return t;
}

bool TextureCache::pack(Texture& t) {
    if (!t.image || t.image->pixels.size() != t.pixelBytes()) return false;
    t.packed = packedPixels(t.image->pixels);
    if (!t.packed) return false;
    t.image.reset();
    return true;
}

void TextureCache::adopt(TexturePtr prepared) {
    if (!prepared || has(prepared->file)) return;
    // Left for its first use, which decodes it again or refuses it.
    const size_t bytes = prepared->image || prepared->packed ? prepared->pixelBytes() : 0;
    if (!fitsBudget(bytes)) return;
    count(*prepared);
    const std::string file = prepared->file;
    byName_.emplace(file, std::move(prepared));
}

void TextureCache::preload(const std::string& file) {
    if (has(file) || !decoder_) return;
    const auto bytes = assets_.read(file);
    if (!bytes) return;
    std::optional<Image> image;
    try {
        image = decoder_->decodeImage(*bytes);
    } catch (const std::bad_alloc&) {
        return;
    }
    if (!image || image->width <= 0 || image->height <= 0) return;
    adopt(prepare(file, std::move(*image)));
    if (auto it = byName_.find(file); it != byName_.end()) handleFor(*it->second);
}

void TextureCache::count(Texture& t) {
    t.budgetBytes = t.image || t.packed ? t.pixelBytes() : 0;
    pictureBytes_ += t.budgetBytes;
}

bool TextureCache::makeRoom(size_t bytes) {
    if (fitsBudget(bytes)) return true;
    if (bytes > pictureBudget_) return false;
    for (auto it = byName_.begin(); it != byName_.end() && !fitsBudget(bytes);) {
        Texture& t = *it->second;
        if (it->second.use_count() == 1 && t.budgetBytes > 0) {
            discard(t);
            pictureBytes_ -= std::min(pictureBytes_, t.budgetBytes);
            it = byName_.erase(it);
        } else {
            ++it;
        }
    }
    return fitsBudget(bytes);
}

TextureCache::~TextureCache() { holdLent<MediaDecoder>(decoder_, nullptr, nullptr); }

void TextureCache::setDecoder(MediaDecoder* decoder) {
    if (decoder == decoder_) return;
    stopWork();
    holdLent(decoder_, decoder, [this] { setDecoder(nullptr); });
}

void TextureCache::setDevice(RenderDevice* device) {
    if (device == device_) return;
    stopWork();
    // Handles belong to the old device.
    forgetHandles(false);
    device_ = device;
}

void TextureCache::devicePicturesLost() { forgetHandles(true); }

void TextureCache::forgetHandles(bool destroy) {
    const auto forget = [this, destroy](Texture& t) {
        if (destroy && t.handle && device_) device_->destroyTexture(t.handle);
        t.handle = 0;
    };
    for (auto& [name, t] : byName_) forget(*t);
    for (const std::weak_ptr<Texture>& w : generated_) {
        if (TexturePtr t = w.lock()) forget(*t);
    }
    withEdges_.clear();
    deviceBytes_ = 0;
}

TextureHandle TextureCache::upload(Texture& t) {
    if (!t.image && t.packed) t.image = unpackedImage(t);
    if (!t.image && !t.file.empty()) {
        // The pixels were dropped after an earlier upload to another device.
        if (auto bytes = assets_.read(t.file); bytes && decoder_) {
            if (auto image = decoder_->decodeImage(*bytes); image && image->width > 0 && image->height > 0)
                t.image = std::make_shared<Image>(t.trimmed() ? cropInPlace(std::move(*image), t.part)
                                                              : std::move(*image));
        }
        if (!t.image && t.placeholder) t.image = std::make_shared<Image>(placeholderImage());
    }
    if (!t.image) return 0;
    t.handle = device_->createTexture(*t.image);
    if (t.handle) deviceBytes_ += t.image->pixels.size();
    if (t.handle && t.edges) withEdges_[t.handle] = WithEdges{t.file, t.size, t.edges};
    // Named pictures can be decoded again; generated ones keep their pixels.
    if (t.handle && !t.file.empty() && byName_.count(t.file)) t.image.reset();
    return t.handle;
}

void TextureCache::releaseUnheld() {
    for (auto& [name, t] : byName_) {
        if (t.use_count() == 1 && t->handle && t->packed) discard(*t);
    }
}

void TextureCache::discard(Texture& t) {
    if (t.handle && device_) {
        device_->destroyTexture(t.handle);
        deviceBytes_ -=
            std::min(deviceBytes_, static_cast<size_t>(t.part.size.width * t.part.size.height * 4));
        withEdges_.erase(t.handle);
    }
    t.handle = 0;
}

size_t TextureCache::cpuPictureBytes() const {
    size_t bytes = 0;
    for (const auto& [name, t] : byName_) {
        if (t->image) bytes += t->image->pixels.size();
        if (t->whole) bytes += t->whole->pixels.size();
        if (t->packed) bytes += t->packed->size();
    }
    return bytes;
}

const EdgeColors* TextureCache::edgesFor(TextureHandle handle) const {
    const WithEdges* w = withEdgesFor(handle);
    return w ? w->edges.get() : nullptr;
}

const TextureCache::WithEdges* TextureCache::withEdgesFor(TextureHandle handle) const {
    auto it = withEdges_.find(handle);
    return it == withEdges_.end() ? nullptr : &it->second;
}

TexturePtr TextureCache::getIfPackaged(const std::string& file) {
    if (notPackaged_.count(file)) return nullptr;
    if (!has(file) && !assets_.holds(file)) {
        notPackaged_.insert(file);
        return nullptr;
    }
    return get(file);
}

void TextureCache::clear() {
    stopWork();
    for (auto& [name, t] : byName_) discard(*t);
    byName_.clear();
    notPackaged_.clear();
    taken_.clear();
    nextTaken_ = 0;
    pictureBytes_ = 0;
}

}  // namespace eng
