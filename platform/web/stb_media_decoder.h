// Pictures and text without SDL: PNG through stb_image and TrueType text through
// stb_truetype, both from bytes in memory. The browser build decodes with it;
// its text is laid out with the desktop decoder's metrics (whole-pixel advances,
// the font's ascent and descent rounded up), so a label takes the same box on
// both.
#pragma once

#include "platform/engine/devices/media.h"

namespace web {

// Pictures decoded ahead, somewhere else than the module (the page's workers),
// known by their file's bytes.
class PictureSource {
public:
    enum class State { Unknown, Pending, Ready };
    virtual ~PictureSource() = default;
    // Ready gives the picture's size.
    virtual State state(const std::vector<uint8_t>& png, int* width, int* height) = 0;
    // The straight RGBA pixels of a ready picture, which the source then forgets.
    virtual bool take(const std::vector<uint8_t>& png, eng::Image* out) = 0;
    // The decoder decoded one itself.
    virtual void decodedHere() {}
};

class StbMediaDecoder : public eng::MediaDecoder {
public:
    // Pictures the source has ready are taken from it; the rest are decoded here.
    explicit StbMediaDecoder(PictureSource* source = nullptr) : source_(source) {}
    ~StbMediaDecoder() override;

    std::optional<eng::Image> decodeImage(const std::vector<uint8_t>& bytes) override;
    double expectedDecodeMs(const std::vector<uint8_t>& bytes) override;
    std::optional<eng::Image> renderText(const std::vector<uint8_t>& fontBytes, int pointSize,
                                         const std::string& text, float boxWidth, float boxHeight,
                                         eng::TextAlign align, eng::TextVAlign valign) override;

    // What decoding here is taken to cost, in ms per million pixels (stb_image
    // in WebAssembly, on the safe side), and copying a picture in from the source.
    static constexpr double kDecodeMsPerMegapixel = 30;
    static constexpr double kCopyMsPerMegapixel = 1;

private:
    PictureSource* source_ = nullptr;
};

}  // namespace web
