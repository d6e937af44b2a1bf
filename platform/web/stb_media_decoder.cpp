#include "platform/web/stb_media_decoder.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <string_view>

#include "platform/engine/devices/picture_check.h"
#include "platform/engine/devices/text_box.h"
#include "platform/engine/devices/truetype_check.h"
#include "platform/engine/media/warmup.h"

// Only a few of the libraries' functions are used.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_STATIC
#define STBI_ONLY_PNG
#define STBI_NO_STDIO
#define STBI_MAX_DIMENSIONS 8192
#include <stb/stb_image.h>

#define STB_TRUETYPE_IMPLEMENTATION
#define STBTT_STATIC
#include <stb/stb_truetype.h>
#pragma GCC diagnostic pop

namespace web {
namespace {

// A corrupt font can claim glyphs or lines thousands of pixels tall; text that
// could not fit on any screen is refused before its image is allocated.
constexpr int kMaxTextSide = 8192;

// UTF-8 to code points; a broken sequence reads as U+FFFD.
std::vector<int> codePoints(std::string_view text) {
    std::vector<int> out;
    for (size_t i = 0; i < text.size();) {
        const auto c = static_cast<unsigned char>(text[i]);
        const int extra = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : -1;
        if (extra < 0 || i + static_cast<size_t>(extra) >= text.size() + (extra == 0 ? 1 : 0)) {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        int cp = extra == 0 ? c : c & (0x3F >> extra);
        for (int k = 1; k <= extra; ++k) cp = cp << 6 | (static_cast<unsigned char>(text[i + k]) & 0x3F);
        out.push_back(cp);
        i += static_cast<size_t>(extra) + 1;
    }
    return out;
}

// One font at one size, with the metrics the layout uses.
class Face {
public:
    bool open(const std::vector<uint8_t>& bytes, int pointSize) {
        const int offset = stbtt_GetFontOffsetForIndex(bytes.data(), 0);
        if (offset < 0 || !stbtt_InitFont(&info_, bytes.data(), offset)) return false;
        scale_ = stbtt_ScaleForMappingEmToPixels(&info_, static_cast<float>(pointSize));
        int ascent = 0, descent = 0, gap = 0;
        stbtt_GetFontVMetrics(&info_, &ascent, &descent, &gap);
        ascent_ = static_cast<int>(std::ceil(static_cast<float>(ascent) * scale_));
        descent_ = static_cast<int>(std::ceil(static_cast<float>(descent) * scale_));
        lineSkip_ = static_cast<int>(std::ceil(static_cast<float>(ascent - descent + gap) * scale_));
        const int saneLine = 8 * pointSize + 64;
        return height() > 0 && height() <= saneLine && lineSkip_ <= saneLine;
    }

    int height() const { return ascent_ - descent_; }
    int lineSkip() const { return lineSkip_; }
    int ascent() const { return ascent_; }

    int advance(int glyph) const {
        int adv = 0, bearing = 0;
        stbtt_GetGlyphHMetrics(&info_, glyph, &adv, &bearing);
        return static_cast<int>(std::lround(static_cast<float>(adv) * scale_));
    }
    int kerning(int previous, int glyph) const {
        if (previous == 0) return 0;
        return static_cast<int>(
            std::lround(static_cast<float>(stbtt_GetGlyphKernAdvance(&info_, previous, glyph)) * scale_));
    }
    int glyphFor(int codePoint) const { return stbtt_FindGlyphIndex(&info_, codePoint); }

    // The ink box of a glyph relative to its origin on the baseline, y down.
    void box(int glyph, int* x0, int* y0, int* x1, int* y1) const {
        stbtt_GetGlyphBitmapBox(&info_, glyph, scale_, scale_, x0, y0, x1, y1);
    }

    // Draws the glyph's coverage into an alpha plane at (x, baseline).
    void draw(int glyph, int x, int baseline, std::vector<uint8_t>& alpha, int width, int height) const {
        int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        box(glyph, &x0, &y0, &x1, &y1);
        const int w = x1 - x0, h = y1 - y0;
        if (w <= 0 || h <= 0) return;
        std::vector<uint8_t> coverage(static_cast<size_t>(w) * static_cast<size_t>(h));
        stbtt_MakeGlyphBitmap(&info_, coverage.data(), w, h, w, scale_, scale_, glyph);
        for (int row = 0; row < h; ++row) {
            const int ty = baseline + y0 + row;
            if (ty < 0 || ty >= height) continue;
            for (int col = 0; col < w; ++col) {
                const int tx = x + x0 + col;
                if (tx < 0 || tx >= width) continue;
                uint8_t& dst =
                    alpha[static_cast<size_t>(ty) * static_cast<size_t>(width) + static_cast<size_t>(tx)];
                dst = std::max(
                    dst,
                    coverage[static_cast<size_t>(row) * static_cast<size_t>(w) + static_cast<size_t>(col)]);
            }
        }
    }

private:
    stbtt_fontinfo info_{};
    float scale_ = 1;
    int ascent_ = 0, descent_ = 0, lineSkip_ = 0;
};

// One laid-out line: its glyphs with pen positions, and its ink extent.
struct Line {
    std::vector<std::pair<int, int>> glyphs;  // glyph, pen x
    int minX = 0, maxX = 0;
    int width() const { return maxX - minX; }
};

Line layOut(const Face& face, const std::vector<int>& text) {
    Line line;
    int x = 0, previous = 0;
    for (int cp : text) {
        const int glyph = face.glyphFor(cp);
        x += face.kerning(previous, glyph);
        int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        face.box(glyph, &x0, &y0, &x1, &y1);
        const int adv = face.advance(glyph);
        line.minX = std::min(line.minX, x + std::min(x0, 0));
        line.maxX = std::max(line.maxX, x + std::max(x1, adv));
        line.glyphs.emplace_back(glyph, x);
        x += adv;
        previous = glyph;
    }
    return line;
}

// Greedy word wrap at spaces within wrapWidth pixels (0: one line per '\n').
std::vector<Line> wrap(const Face& face, const std::vector<int>& text, int wrapWidth) {
    std::vector<std::vector<int>> paragraphs(1);
    for (int cp : text) {
        if (cp == '\n') {
            paragraphs.emplace_back();
        } else {
            paragraphs.back().push_back(cp);
        }
    }
    std::vector<Line> lines;
    for (const std::vector<int>& paragraph : paragraphs) {
        if (wrapWidth <= 0) {
            lines.push_back(layOut(face, paragraph));
            continue;
        }
        std::vector<int> current;
        size_t i = 0;
        while (i <= paragraph.size()) {
            size_t end = i;
            while (end < paragraph.size() && paragraph[end] != ' ') ++end;
            std::vector<int> candidate = current;
            if (!candidate.empty()) candidate.push_back(' ');
            candidate.insert(candidate.end(), paragraph.begin() + static_cast<std::ptrdiff_t>(i),
                             paragraph.begin() + static_cast<std::ptrdiff_t>(end));
            if (!current.empty() && layOut(face, candidate).width() > wrapWidth) {
                lines.push_back(layOut(face, current));
                current.assign(paragraph.begin() + static_cast<std::ptrdiff_t>(i),
                               paragraph.begin() + static_cast<std::ptrdiff_t>(end));
            } else {
                current = std::move(candidate);
            }
            i = end + 1;
        }
        lines.push_back(layOut(face, current));
    }
    return lines;
}

}  // namespace

StbMediaDecoder::~StbMediaDecoder() {
    going();  // the engine may be decoding with it on other threads
}

namespace {

// The size a PNG's header gives (its first chunk, IHDR).
double megapixelsOf(const std::vector<uint8_t>& png) {
    if (png.size() < 24) return 0;
    const auto word = [&png](size_t at) {
        return static_cast<uint32_t>(png[at]) << 24 | static_cast<uint32_t>(png[at + 1]) << 16 |
               static_cast<uint32_t>(png[at + 2]) << 8 | static_cast<uint32_t>(png[at + 3]);
    };
    return static_cast<double>(word(16)) * static_cast<double>(word(20)) / 1e6;
}

}  // namespace

double StbMediaDecoder::expectedDecodeMs(const std::vector<uint8_t>& bytes) {
    int width = 0, height = 0;
    const PictureSource::State state =
        source_ ? source_->state(bytes, &width, &height) : PictureSource::State::Unknown;
    if (state == PictureSource::State::Pending) return -1;
    const double perMegapixel =
        state == PictureSource::State::Ready ? kCopyMsPerMegapixel : kDecodeMsPerMegapixel;
    return perMegapixel * megapixelsOf(bytes);
}

std::optional<eng::Image> StbMediaDecoder::decodeImage(const std::vector<uint8_t>& bytes) {
    if (!eng::isIntactPng(bytes)) return std::nullopt;
    if (source_) {
        if (eng::Image image; source_->take(bytes, &image)) return image;
        source_->decodedHere();
    }
    int w = 0, h = 0, channels = 0;
    stbi_uc* pixels =
        stbi_load_from_memory(bytes.data(), static_cast<int>(bytes.size()), &w, &h, &channels, 4);
    if (!pixels) return std::nullopt;
    eng::Image image;
    image.width = w;
    image.height = h;
    image.pixels.assign(pixels, pixels + static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
    stbi_image_free(pixels);
    return image;
}

std::optional<eng::Image> StbMediaDecoder::renderText(const std::vector<uint8_t>& fontBytes, int pointSize,
                                                      const std::string& text, float boxWidth,
                                                      float boxHeight, eng::TextAlign align,
                                                      eng::TextVAlign valign) {
    if (fontBytes.empty() || pointSize <= 0 || !eng::checkTrueTypeTables(fontBytes)) return std::nullopt;
    Face face;
    if (!face.open(fontBytes, pointSize)) return std::nullopt;
    const int wrapWidth = boxWidth > 0 ? static_cast<int>(std::ceil(boxWidth)) : 0;
    const std::vector<Line> lines =
        text.empty() ? std::vector<Line>{} : wrap(face, codePoints(text), wrapWidth);

    int textW = 0;
    for (const Line& line : lines) textW = std::max(textW, line.width());
    // Every line takes the font's line skip, as the desktop's text does.
    const int textH = std::max<int>(1, static_cast<int>(lines.size())) * face.lineSkip();
    if (textW > kMaxTextSide || textH > kMaxTextSide) return std::nullopt;
    const int boxW = wrapWidth > 0 ? wrapWidth : textW;
    const int boxH = boxHeight > 0 ? static_cast<int>(std::ceil(boxHeight)) : textH;
    if (boxW == 0 || boxH == 0) return eng::Image{boxW, boxH, {}};

    std::vector<uint8_t> alpha(static_cast<size_t>(boxW) * static_cast<size_t>(boxH), 0);
    const int top = eng::alignOffset(valign, boxH - textH);
    const int left = eng::alignOffset(align, boxW - textW);
    for (size_t i = 0; i < lines.size(); ++i) {
        const Line& line = lines[i];
        const int x = left + eng::alignOffset(align, textW - line.width()) - line.minX;
        const int baseline = top + static_cast<int>(i) * face.lineSkip() + face.ascent();
        for (const auto& [glyph, pen] : line.glyphs) face.draw(glyph, x + pen, baseline, alpha, boxW, boxH);
    }
    if (eng::hasVisibleCharacter(text) &&
        std::none_of(alpha.begin(), alpha.end(), [](uint8_t a) { return a; }))
        return std::nullopt;  // a font cut short can open and then draw nothing at all

    eng::Image image{boxW, boxH, std::vector<uint8_t>(alpha.size() * 4, 255)};
    for (size_t i = 0; i < alpha.size(); ++i) image.pixels[i * 4 + 3] = alpha[i];
    return image;
}

}  // namespace web
