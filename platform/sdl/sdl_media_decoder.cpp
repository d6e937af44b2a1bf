#include "platform/sdl/sdl_media_decoder.h"

#include <SDL_image.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>

#include "platform/engine/core/log.h"
#include "platform/engine/devices/picture_check.h"
#include "platform/engine/devices/text_box.h"
#include "platform/engine/devices/truetype_check.h"
#include "platform/engine/media/warmup.h"
#include "platform/sdl/png_decoder.h"
#include "platform/sdl/sdl_surface.h"

namespace sdl {
namespace {

struct FontCloser {
    void operator()(TTF_Font* f) const { TTF_CloseFont(f); }
};
using FontPtr = std::unique_ptr<TTF_Font, FontCloser>;

int wrappedAlignFor(eng::TextAlign align) {
    switch (align) {
        case eng::TextAlign::Center:
            return TTF_WRAPPED_ALIGN_CENTER;
        case eng::TextAlign::Right:
            return TTF_WRAPPED_ALIGN_RIGHT;
        case eng::TextAlign::Left:
            break;
    }
    return TTF_WRAPPED_ALIGN_LEFT;
}

SurfacePtr transparentSurface(int w, int h) {
    SurfacePtr s(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32));
    if (s) SDL_FillRect(s.get(), nullptr, SDL_MapRGBA(s->format, 255, 255, 255, 0));
    return s;
}

// The rendered text placed inside a box of the given size, clipped to it.
SurfacePtr placeInBox(SDL_Surface* text, int boxW, int boxH, eng::TextAlign align, eng::TextVAlign valign) {
    SurfacePtr box = transparentSurface(boxW, boxH);
    if (!box || !text) return box;
    SDL_Rect at{eng::alignOffset(align, boxW - text->w), eng::alignOffset(valign, boxH - text->h), text->w,
                text->h};
    SDL_SetSurfaceBlendMode(text, SDL_BLENDMODE_NONE);
    SDL_BlitSurface(text, nullptr, box.get(), &at);
    return box;
}

// A corrupt font can claim glyphs or lines thousands of pixels tall; text that
// could not fit on any screen is refused before its surface is allocated.
constexpr int kMaxTextSide = 8192;

bool textFitsAScreen(TTF_Font* font, const std::string& text, int pointSize) {
    const int saneLine = 8 * pointSize + 64;
    if (TTF_FontHeight(font) > saneLine || TTF_FontLineSkip(font) > saneLine) return false;
    int w = 0, h = 0;
    if (!text.empty() && TTF_SizeUTF8(font, text.c_str(), &w, &h) != 0) return false;
    return w <= kMaxTextSide && h <= kMaxTextSide;
}

bool hasInk(SDL_Surface* s) {
    if (s->format->Amask == 0 || SDL_LockSurface(s) != 0) return true;
    bool ink = false;
    for (int y = 0; y < s->h && !ink; ++y) {
        const auto* row = static_cast<const uint8_t*>(s->pixels) + static_cast<ptrdiff_t>(y) * s->pitch;
        for (int x = 0; x < s->w && !ink; ++x) {
            Uint32 pixel = 0;
            std::memcpy(&pixel, row + static_cast<ptrdiff_t>(x) * s->format->BytesPerPixel,
                        s->format->BytesPerPixel);
            ink = (pixel & s->format->Amask) != 0;
        }
    }
    SDL_UnlockSurface(s);
    return ink;
}

}  // namespace

SdlMediaDecoder::SdlMediaDecoder() {
    ttfReady_ = TTF_Init() == 0;
    if (!ttfReady_) eng::logError("text rendering unavailable: %s", TTF_GetError());
}

SdlMediaDecoder::~SdlMediaDecoder() {
    going();  // the engine may be decoding with it on other threads
    if (ttfReady_) TTF_Quit();
}

std::optional<eng::Image> SdlMediaDecoder::decodeImage(const std::vector<uint8_t>& bytes) {
    if (!eng::isIntactPng(bytes)) return std::nullopt;
    return decodePng(bytes);
}

std::optional<eng::Image> SdlMediaDecoder::renderText(const std::vector<uint8_t>& fontBytes, int pointSize,
                                                      const std::string& text, float boxWidth,
                                                      float boxHeight, eng::TextAlign align,
                                                      eng::TextVAlign valign) {
    if (!ttfReady_ || fontBytes.empty() || pointSize <= 0) return std::nullopt;
    // The font library opens a damaged font and draws garbage with it.
    if (!eng::checkTrueTypeTables(fontBytes)) return std::nullopt;
    SDL_RWops* rw = SDL_RWFromConstMem(fontBytes.data(), static_cast<int>(fontBytes.size()));
    FontPtr font(TTF_OpenFontRW(rw, 1, pointSize));
    if (!font || !textFitsAScreen(font.get(), text, pointSize)) return std::nullopt;
    TTF_SetFontWrappedAlign(font.get(), wrappedAlignFor(align));

    const int wrapWidth = boxWidth > 0 ? static_cast<int>(std::ceil(boxWidth)) : 0;
    const SDL_Color white{255, 255, 255, 255};
    // Empty text renders nothing (SDL_ttf refuses zero width); it still takes a line's height.
    SurfacePtr rendered;
    if (!text.empty())
        rendered.reset(TTF_RenderUTF8_Blended_Wrapped(font.get(), text.c_str(), white, wrapWidth));
    if (rendered && eng::hasVisibleCharacter(text) && !hasInk(rendered.get())) return std::nullopt;

    const int textW = rendered ? rendered->w : 0;
    const int textH = rendered ? rendered->h : TTF_FontLineSkip(font.get());
    const int boxW = wrapWidth > 0 ? wrapWidth : textW;
    const int boxH = boxHeight > 0 ? static_cast<int>(std::ceil(boxHeight)) : textH;
    if (boxW == 0 || boxH == 0) return eng::Image{boxW, boxH, {}};
    SurfacePtr boxed = placeInBox(rendered.get(), boxW, boxH, align, valign);
    return imageFromSurface(boxed.get());
}

}  // namespace sdl
