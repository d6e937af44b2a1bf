// Pictures and text without SDL: PNG through stb_image and TrueType text through
// stb_truetype, both from bytes in memory. The browser build decodes with it;
// its text is laid out with the desktop decoder's metrics (whole-pixel advances,
// the font's ascent and descent rounded up), so a label takes the same box on
// both.
#pragma once

#include "platform/engine/media.h"

namespace web {

class StbMediaDecoder : public eng::MediaDecoder {
public:
    StbMediaDecoder() = default;
    ~StbMediaDecoder() override;

    std::optional<eng::Image> decodeImage(const std::vector<uint8_t>& bytes) override;
    std::optional<eng::Image> renderText(const std::vector<uint8_t>& fontBytes, int pointSize,
                                         const std::string& text, float boxWidth, float boxHeight,
                                         eng::TextAlign align, eng::TextVAlign valign) override;
};

}  // namespace web
