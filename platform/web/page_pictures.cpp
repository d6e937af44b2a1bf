#include "platform/web/page_pictures.h"

#include <emscripten.h>

#include <cstddef>

#include "platform/engine/devices/picture_check.h"

// window.glimmer.pictures is page.js's decoder; a page without it (a bare
// module, the benchmark's page) has no pictures for the module.
// clang-format off
EM_JS(int, glimmer_page_picture_state, (const uint8_t* png, size_t length, int* size), {
    const pictures = typeof window !== 'undefined' && window.glimmer && window.glimmer.pictures;
    if (!pictures) return 0;
    const found = [0, 0];
    const state = pictures.state(HEAPU8.subarray(png, png + length), found);
    HEAP32[size >> 2] = found[0];
    HEAP32[(size >> 2) + 1] = found[1];
    return state;
});

EM_JS(int, glimmer_page_picture_take, (const uint8_t* png, size_t length, uint8_t* into, size_t bytes), {
    const pictures = typeof window !== 'undefined' && window.glimmer && window.glimmer.pictures;
    return pictures && pictures.take(HEAPU8.subarray(png, png + length), HEAPU8.subarray(into, into + bytes)) ? 1 : 0;
});

EM_JS(void, glimmer_page_picture_decoded_here, (), {
    const pictures = typeof window !== 'undefined' && window.glimmer && window.glimmer.pictures;
    if (pictures) pictures.decodedInModule();
});
// clang-format on

namespace web {

PictureSource::State PagePictures::state(const std::vector<uint8_t>& png, int* width, int* height) {
    int size[2] = {0, 0};
    const int state = glimmer_page_picture_state(png.data(), png.size(), size);
    *width = size[0];
    *height = size[1];
    if (state == 2 && size[0] > 0 && size[1] > 0) return State::Ready;
    return state == 1 ? State::Pending : State::Unknown;
}

bool PagePictures::take(const std::vector<uint8_t>& png, eng::Image* out) {
    int width = 0, height = 0;
    if (state(png, &width, &height) != State::Ready) return false;
    if (width > static_cast<int>(eng::kMaxPictureSide) || height > static_cast<int>(eng::kMaxPictureSide))
        return false;
    const size_t bytes = static_cast<size_t>(width) * static_cast<size_t>(height) * 4;
    out->pixels.resize(bytes);
    if (!glimmer_page_picture_take(png.data(), png.size(), out->pixels.data(), bytes)) return false;
    out->width = width;
    out->height = height;
    return true;
}

void PagePictures::decodedHere() { glimmer_page_picture_decoded_here(); }

}  // namespace web
