#include "platform/sdl/png_decoder.h"

#include <png.h>

#include <cstring>
#include <memory>

#include "platform/engine/devices/picture_check.h"

namespace sdl {
namespace {

struct Reader {
    const std::vector<uint8_t>* bytes = nullptr;
    size_t at = 0;
};

[[noreturn]] void quietError(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void quietWarning(png_structp, png_const_charp) {}

void readBytes(png_structp png, png_bytep out, png_size_t count) {
    auto* r = static_cast<Reader*>(png_get_io_ptr(png));
    if (count > r->bytes->size() - r->at) png_error(png, "cut short");
    std::memcpy(out, r->bytes->data() + r->at, count);
    r->at += count;
}

// What libpng holds for one read, let go of however the read ends.
struct ReadState {
    png_structp png = nullptr;
    png_infop info = nullptr;
    Reader reader;
    eng::Image image;
    std::vector<png_bytep> rows;
    ~ReadState() { png_destroy_read_struct(&png, info ? &info : nullptr, nullptr); }
};

// Every format to 8-bit RGBA, as the rest of the engine takes pictures.
void askForRgba(png_structp png) {
    png_set_expand(png);  // a palette or gray below 8 bits to 8, transparency to alpha
    png_set_strip_16(png);
    png_set_gray_to_rgb(png);
    png_set_add_alpha(png, 0xFF, PNG_FILLER_AFTER);
    png_set_interlace_handling(png);
}

}  // namespace

std::optional<eng::Image> decodePng(const std::vector<uint8_t>& bytes) {
    // Held by pointer: nothing the jump back below could leave half-changed
    // lives in this frame's registers.
    const auto s = std::make_unique<ReadState>();
    s->png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, quietError, quietWarning);
    if (!s->png) return std::nullopt;
    s->info = png_create_info_struct(s->png);
    if (!s->info) return std::nullopt;
    s->reader.bytes = &bytes;
    if (setjmp(png_jmpbuf(s->png))) return std::nullopt;  // libpng found a fault
    png_set_read_fn(s->png, &s->reader, readBytes);
    png_read_info(s->png, s->info);
    const png_uint_32 w = png_get_image_width(s->png, s->info), h = png_get_image_height(s->png, s->info);
    if (w == 0 || h == 0 || w > eng::kMaxPictureSide || h > eng::kMaxPictureSide) return std::nullopt;
    askForRgba(s->png);
    png_read_update_info(s->png, s->info);
    const size_t rowBytes = static_cast<size_t>(w) * 4;
    if (png_get_rowbytes(s->png, s->info) != rowBytes) return std::nullopt;
    s->image.width = static_cast<int>(w);
    s->image.height = static_cast<int>(h);
    s->image.pixels.resize(rowBytes * h);
    s->rows.resize(h);
    for (png_uint_32 y = 0; y < h; ++y) s->rows[y] = s->image.pixels.data() + rowBytes * y;
    png_read_image(s->png, s->rows.data());
    png_read_end(s->png, nullptr);
    return std::move(s->image);
}

}  // namespace sdl
