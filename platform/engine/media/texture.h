// Decoded pictures, shared by every sprite that shows them.
#pragma once

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/engine/devices/media.h"
#include "platform/engine/media/assets.h"

namespace eng {

// The colours along a large picture's four edges, each sample the mean of a
// patch reaching in from the edge: what a screen wider or taller than the
// picture continues it with.
struct EdgeColors {
    static constexpr int kSamples = 24;
    // Top and bottom from left to right, left and right from top to bottom.
    std::array<Color4B, kSamples> top, bottom, left, right;
};
// Null for a picture too small to be a scene's background.
std::shared_ptr<const EdgeColors> edgeColorsOf(const Image& image);

struct Texture {
    std::string file;  // flat asset name, "" for generated ones
    Size size;         // the whole picture; pixels = design units
    // The part of the picture the device holds, in pixels from the top-left
    // corner: a named picture loses its fully transparent border (one pixel of
    // it stays, for filtering). Drawing covers only this part; the size, and
    // so every box, stays the whole picture's.
    Rect part;
    bool trimmed() const { return part.size.width != size.width || part.size.height != size.height; }
    // The part in node coordinates (y up) of a node showing the whole picture
    // over `content`.
    Rect partIn(Size content) const {
        return trimmed() ? trimmedPartIn(content) : Rect(0, 0, content.width, content.height);
    }
    Rect trimmedPartIn(Size content) const;
    TextureHandle handle = 0;
    bool placeholder = false;      // stands in for a picture that could not be loaded
    std::shared_ptr<Image> image;  // kept until a device uploads it
    // A picture decoded ahead of its first use waits packed instead (lossless,
    // a small fraction of the pixels' bytes, and unpacked many times faster
    // than the file decodes). The packed copy stays after the upload, so the
    // device copy can go while nothing draws it and come back without
    // decoding the file again.
    std::shared_ptr<const std::vector<uint8_t>> packed;
    // The bytes of the pixels the device holds for it (the part).
    size_t pixelBytes() const {
        return static_cast<size_t>(part.size.width) * static_cast<size_t>(part.size.height) * 4;
    }
    // The whole picture with its border, when trimmed, kept for an emitter
    // (which draws whole squares) until one takes it.
    std::shared_ptr<Image> whole;
    size_t budgetBytes = 0;                   // what the cache's picture budget counts for it
    std::shared_ptr<const EdgeColors> edges;  // null unless large and without a clear border
};

using TexturePtr = std::shared_ptr<Texture>;

class TextureCache {
public:
    explicit TextureCache(Assets& assets) : assets_(assets) {}
    ~TextureCache();
    TextureCache(const TextureCache&) = delete;
    TextureCache& operator=(const TextureCache&) = delete;
    // What must stop before the decoder or device changes or the cache is
    // cleared: the workers that hand pictures over (see Warmup).
    void setWorkStopper(std::function<void()> stop) { stopWork_ = std::move(stop); }

    // The picture by file name; a missing or corrupt one is reported (see
    // Assets::reportFailure) and replaced by a visible placeholder.
    TexturePtr get(const std::string& file);
    // A texture from pixels (labels, embedded particle pictures).
    TexturePtr fromImage(Image image, const std::string& name = "");

    // A named picture made ready to be cached, without its transparent border;
    // touches no cache state, so it may run on any thread.
    static TexturePtr prepare(const std::string& file, Image image, bool keepWhole = false);
    // Packs a prepared picture's pixels (see Texture::packed), where the build
    // can; touches no cache state. False when it stays as it was.
    static bool pack(Texture& t);
    // Caches a prepared picture, unless the file is cached already; it is
    // uploaded when a node first takes it (uploading a large picture costs
    // milliseconds, which a frame of the loading screen cannot spare).
    void adopt(TexturePtr prepared);
    // A picture made ready before anything asks for it: decoded, trimmed and
    // on the device, so that the frame that first shows it pays none of that.
    // A file that cannot be made ready is left alone: its first use loads it
    // and reports it as usual.
    void preload(const std::string& file);
    bool has(const std::string& file) const { return byName_.count(file) != 0; }
    // The picture when the package holds the file (as get), else null without
    // a report: for optional pictures. A file found missing is remembered, so
    // asking every frame costs no look-up in the file system.
    TexturePtr getIfPackaged(const std::string& file);

    // A decoder that goes while the cache holds it is let go of first.
    void setDecoder(MediaDecoder* decoder);
    MediaDecoder* decoder() const { return decoder_; }
    void setDevice(RenderDevice* device);
    RenderDevice* device() const { return device_; }
    // The device lost every picture it held (a graphics reset) and is ready
    // again: each picture is uploaded anew when next drawn, a named one
    // unpacked or else decoded again from its file, so that no unpacked copy
    // of what the device holds has to wait on the CPU for a loss that may
    // never come.
    void devicePicturesLost();
    // Uploads (if needed) and returns the device handle.
    TextureHandle handleFor(Texture& t) { return t.handle || !device_ ? t.handle : upload(t); }
    // What the frame loop uploads between frames, at most (one picture at
    // least): a scene made before a fade has its pictures on the device by
    // the time the fade shows it, without one frame paying for them all.
    static constexpr size_t kUploadPixelsPerFrame = size_t{1} << 20;
    // Uploads pictures that nodes took (get) and no frame has drawn yet, in
    // the order they were taken, up to `mostPixels` (at least one; a packed
    // picture counts twice). A picture drawn before its turn is uploaded by
    // that frame (handleFor).
    void uploadTaken(size_t mostPixels = kUploadPixelsPerFrame);
    // Pictures taken and not yet uploaded (some may have been let go).
    size_t uploadsWaiting() const { return taken_.size() - nextTaken_; }
    // Frees the device copy of a texture nobody draws any more (labels re-render).
    void discard(Texture& t);
    // Frees the device copies of the named pictures that no node holds and
    // that come back from a packed copy (a scene that went leaves them): the
    // next node to take one has it unpacked and uploaded again.
    void releaseUnheld();
    // The edge colours of the picture uploaded under this handle, or null.
    const EdgeColors* edgesFor(TextureHandle handle) const;
    // A picture with edge colours on the device: a scene's background, maybe.
    struct WithEdges {
        std::string file;
        Size size;
        std::shared_ptr<const EdgeColors> edges;
    };
    // The picture with edge colours uploaded under this handle, or null.
    const WithEdges* withEdgesFor(TextureHandle handle) const;
    // The visible stand-in for a picture that cannot be loaded: magenta with a
    // white cross, 64 x 64.
    static Image placeholderImage();

    void clear();
    size_t size() const { return byName_.size(); }
    // Pixel bytes of every texture uploaded through handleFor and not discarded.
    size_t deviceBytes() const { return deviceBytes_; }
    // Bytes the named pictures hold on the CPU: decoded and not yet on the
    // device (made ready ahead of their first use, packed or not), packed
    // copies, or pixels kept whole for an emitter.
    size_t cpuPictureBytes() const;

    // Named pictures share one budget of pixel bytes, whether their pixels
    // wait in memory or sit on the device. When a picture does not fit, the
    // ones no node holds any more make room; if that is not enough it is
    // refused like a damaged one (shown as the placeholder).
    // The whole game needs about 32 MiB.
    static constexpr size_t kDefaultPictureBudget = size_t{512} << 20;
    void setPictureBudget(size_t bytes) { pictureBudget_ = bytes; }
    size_t pictureBudget() const { return pictureBudget_; }
    size_t pictureBytes() const { return pictureBytes_; }
    bool fitsBudget(size_t bytes) const {
        return bytes <= pictureBudget_ && pictureBytes() <= pictureBudget_ - bytes;
    }
    // Makes room for `bytes` if it can; true when they fit.
    bool makeRoom(size_t bytes);

private:
    void stopWork() {
        if (stopWork_) stopWork_();
    }
    // Gives every texture's handle up; `destroy` tells the device to forget them.
    void forgetHandles(bool destroy);
    TexturePtr load(const std::string& file);
    TextureHandle upload(Texture& t);
    void count(Texture& t);
    std::unordered_map<std::string, TexturePtr> byName_;
    // Pictures made from pixels (labels, particles): the cache does not own
    // them, but their device copies go stale with the device as well.
    std::vector<std::weak_ptr<Texture>> generated_;
    // Pictures taken by nodes, waiting for uploadTaken (from nextTaken_ on).
    std::vector<std::weak_ptr<Texture>> taken_;
    size_t nextTaken_ = 0;
    size_t generatedAlive_ = 0;  // entries left by the last sweep
    MediaDecoder* decoder_ = nullptr;
    RenderDevice* device_ = nullptr;
    size_t deviceBytes_ = 0;
    // Uploaded pictures that have edge colours (see Texture::edges).
    std::unordered_map<TextureHandle, WithEdges> withEdges_;
    std::unordered_set<std::string> notPackaged_;
    size_t pictureBytes_ = 0;
    size_t pictureBudget_ = kDefaultPictureBudget;
    Assets& assets_;
    std::function<void()> stopWork_;
};

}  // namespace eng
