// Pictures through SDL_image and text through SDL_ttf, both from bytes in memory.
#pragma once

#include "platform/engine/devices/media.h"

namespace sdl {

class SdlMediaDecoder : public eng::MediaDecoder {
public:
    SdlMediaDecoder();
    ~SdlMediaDecoder() override;
    SdlMediaDecoder(const SdlMediaDecoder&) = delete;
    SdlMediaDecoder& operator=(const SdlMediaDecoder&) = delete;

    std::optional<eng::Image> decodeImage(const std::vector<uint8_t>& bytes) override;
    std::optional<eng::Image> renderText(const std::vector<uint8_t>& fontBytes, int pointSize,
                                         const std::string& text, float boxWidth, float boxHeight,
                                         eng::TextAlign align, eng::TextVAlign valign) override;

private:
    bool ttfReady_ = false;
};

}  // namespace sdl
