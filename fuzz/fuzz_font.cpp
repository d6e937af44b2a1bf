// Feeds arbitrary bytes to the label path as a TrueType font: text must come
// out as a picture of the size asked for, or not at all, never a crash. The
// first bytes choose the point size, the box and the alignment.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/sdl/sdl_media_decoder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static sdl::SdlMediaDecoder decoder;
    if (size < 4) return 0;
    const int pointSize = 1 + data[0] % 96;
    const float boxWidth = static_cast<float>(data[1] % 4 == 0 ? 0 : data[1] * 2);
    const float boxHeight = static_cast<float>(data[2] % 4 == 0 ? 0 : data[2]);
    const auto align = static_cast<eng::TextAlign>(data[3] % 3);
    const auto valign = static_cast<eng::TextVAlign>((data[3] / 3) % 3);
    const std::vector<uint8_t> font(data + 4, data + size);
    static const char* const kTexts[] = {"0  %", "57 %", "99 %", "", "Glimmer\nline two"};
    const std::string text = kTexts[data[3] % 5];
    const std::optional<eng::Image> image =
        decoder.renderText(font, pointSize, text, boxWidth, boxHeight, align, valign);
    if (!image) return 0;
    if (image->pixels.size() != static_cast<size_t>(image->width) * static_cast<size_t>(image->height) * 4)
        std::abort();
    if (boxWidth > 0 && image->width != static_cast<int>(boxWidth)) std::abort();
    if (boxHeight > 0 && image->height != static_cast<int>(boxHeight)) std::abort();
    return 0;
}
