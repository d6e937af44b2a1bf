// Pictures the page has decoded with the browser's own PNG decoder, on worker
// threads, while it loads and while the game runs (page.js): the module's
// decoder copies their pixels in and decodes the rest itself.
#pragma once

#include "platform/web/stb_media_decoder.h"

namespace web {

class PagePictures : public PictureSource {
public:
    State state(const std::vector<uint8_t>& png, int* width, int* height) override;
    bool take(const std::vector<uint8_t>& png, eng::Image* out) override;
    void decodedHere() override;
};

}  // namespace web
