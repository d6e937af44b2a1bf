// Decoding, as a backend provides it: pictures from bytes, text from fonts.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/core/image.h"
#include "platform/engine/devices/lent_device.h"

namespace eng {

enum class TextAlign { Left, Center, Right };
enum class TextVAlign { Top, Center, Bottom };

class MediaDecoder : public LentDevice {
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

}  // namespace eng
