// What a backend provides to the engine core: decoding, drawing, sound output.
// The core never includes SDL; platform/sdl and hosts/headless implement these.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base.h"

namespace eng {

// 8-bit RGBA, rows top to bottom, premultiplied = false.
struct Image {
    int width = 0, height = 0;
    std::vector<uint8_t> pixels;  // width * height * 4
};

enum class TextAlign { Left, Center, Right };
enum class TextVAlign { Top, Center, Bottom };

class MediaDecoder {
public:
    virtual ~MediaDecoder() = default;
    // PNG (or any picture format the backend knows) from bytes; nullopt if corrupt.
    virtual std::optional<Image> decodeImage(const std::vector<uint8_t>& bytes) = 0;
    // What decodeImage would take for these bytes on the calling thread, in ms
    // (0 when the decoder cannot say); negative while the picture is still
    // being decoded elsewhere, to be asked for again on a later frame.
    virtual double expectedDecodeMs(const std::vector<uint8_t>& bytes) {
        (void)bytes;
        return 0;
    }
    // Renders text in white with its alpha; nullopt if the font bytes are unusable.
    // boxWidth/boxHeight 0 means no box: the image is as large as the text.
    virtual std::optional<Image> renderText(const std::vector<uint8_t>& fontBytes, int pointSize,
                                            const std::string& text, float boxWidth, float boxHeight,
                                            TextAlign align, TextVAlign valign) = 0;
};

using TextureHandle = uint32_t;  // 0 = none

enum class BlendMode { Alpha, Additive, Premultiplied, Opaque };

// A source/destination blend pair as particle files give it (GL enum values).
struct BlendFunc {
    uint32_t src = 0x0302;  // GL_SRC_ALPHA
    uint32_t dst = 0x0303;  // GL_ONE_MINUS_SRC_ALPHA
};
BlendMode blendModeFor(BlendFunc f);

struct Vertex {
    float x, y;  // screen pixels, origin top-left
    float u, v;  // 0..1
    uint8_t r, g, b, a;
};

// One textured quad of the draw list.
struct Quad {
    TextureHandle texture = 0;
    BlendMode blend = BlendMode::Alpha;
    Vertex v[4];  // top-left, bottom-left, top-right, bottom-right
};

// Keeps the first `quads` quads of a frame inside a rectangle of target pixels
// (origin top-left); the quads after them, and every quad when `quads` is 0,
// may draw anywhere.
struct FrameClip {
    size_t quads = 0;
    int x = 0, y = 0, width = 0, height = 0;
    bool operator==(const FrameClip&) const = default;
};

class RenderDevice {
public:
    virtual ~RenderDevice() = default;
    virtual TextureHandle createTexture(const Image& image) = 0;
    virtual void destroyTexture(TextureHandle t) = 0;
    // Draws the quads in order over a cleared (black) target and presents.
    virtual void drawFrame(const std::vector<Quad>& quads, const FrameClip& clip) = 0;
    void drawFrame(const std::vector<Quad>& quads) { drawFrame(quads, FrameClip{}); }
    // The last drawn frame, at the target's pixel size. A device may draw the
    // quads again: call it right after drawFrame, while they are still alive.
    virtual std::optional<Image> readPixels() = 0;
    virtual Size targetSize() const = 0;
};

// Sound output. Ids are the front's own; the device maps them.
class AudioDevice {
public:
    virtual ~AudioDevice() = default;
    virtual bool available() const = 0;
    // Decodes the sound; false if it cannot be used. lengthSeconds is set when known.
    virtual bool loadEffect(const std::string& path, const std::vector<uint8_t>& bytes,
                            double* lengthSeconds) = 0;
    // The same ahead of the effect's first use, from any thread (the device
    // guards what it shares); false if the sound cannot be used or the device
    // prepares nothing ahead, in which case loadEffect does the work later.
    virtual bool prepareEffect(const std::string& /*path*/, const std::vector<uint8_t>& /*bytes*/,
                               double* /*lengthSeconds*/) {
        return false;
    }
    virtual void playEffect(unsigned id, const std::string& path, bool loop, float volume) = 0;
    virtual void stopEffect(unsigned id) = 0;
    virtual void pauseEffects() = 0;
    virtual void resumeEffects() = 0;
    virtual void setEffectsVolume(float volume0to1) = 0;
    virtual bool playMusic(const std::string& path, const std::vector<uint8_t>& bytes, bool loop) = 0;
    virtual void stopMusic() = 0;
    virtual void pauseMusic() = 0;
    virtual void resumeMusic() = 0;
    virtual void setMusicVolume(float volume0to1) = 0;
};

}  // namespace eng
