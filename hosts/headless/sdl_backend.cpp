// The desktop build's headless backend: SDL's software renderer into an
// offscreen target, the SDL decoders, and the mixer on its dummy driver.
#include <SDL.h>
#include <SDL_image.h>

#include <stdexcept>

#include "hosts/cli.h"
#include "hosts/file_output.h"
#include "hosts/headless/runner.h"
#include "platform/sdl/sdl_audio_device.h"
#include "platform/sdl/sdl_media_decoder.h"
#include "platform/sdl/sdl_render_device.h"
#include "platform/sdl/sdl_surface.h"

namespace headless {
namespace {

// Closing SDL's dummy audio driver waits for its thread (about 0.1 s), so one
// mixer serves every runner of the process and is left open at exit, where
// the system ends the thread with the process.
sdl::SdlAudioDevice& processAudio() {
    static sdl::SdlAudioDevice* const audio = new sdl::SdlAudioDevice("dummy");
    return *audio;
}

// An SDL stream that keeps what is written to it, so that the file is written
// in one checked piece (the image library does not report a failed write).
size_t appendToString(SDL_RWops* rw, const void* data, size_t size, size_t count) {
    auto* into = static_cast<std::string*>(rw->hidden.unknown.data1);
    into->append(static_cast<const char*>(data), size * count);
    return count;
}

Sint64 endOfString(SDL_RWops* rw, Sint64 offset, int whence) {
    const auto length = static_cast<Sint64>(static_cast<std::string*>(rw->hidden.unknown.data1)->size());
    return offset == 0 && (whence == RW_SEEK_CUR || whence == RW_SEEK_END) ? length : -1;
}

bool encodePng(SDL_Surface* surface, std::string* png) {
    SDL_RWops* rw = SDL_AllocRW();
    if (!rw) return false;
    rw->type = SDL_RWOPS_UNKNOWN;
    rw->hidden.unknown.data1 = png;
    rw->size = [](SDL_RWops*) -> Sint64 { return -1; };
    rw->seek = endOfString;
    rw->read = [](SDL_RWops*, void*, size_t, size_t) -> size_t { return 0; };
    rw->write = appendToString;
    rw->close = [](SDL_RWops* self) {
        SDL_FreeRW(self);
        return 0;
    };
    const bool encoded = IMG_SavePNG_RW(surface, rw, 1) == 0;
    return encoded && !png->empty();
}

class SdlBackend : public Backend {
public:
    SdlBackend(int w, int h) {
        std::string error;
        renderer_ = sdl::SdlRenderDevice::offscreen(w, h, &error);
        if (!renderer_) throw std::runtime_error(error);
    }
    eng::MediaDecoder& decoder() override { return decoder_; }
    eng::RenderDevice& renderer() override { return *renderer_; }
    eng::AudioDevice& audio() override { return processAudio(); }
    void haltAudio() override { processAudio().haltAll(); }

    bool writePng(const eng::Image& image, const std::string& file, std::string* error) override {
        sdl::SurfacePtr surface = sdl::surfaceFromImage(image);
        std::string png;
        if (!surface || !encodePng(surface.get(), &png)) {
            if (error)
                *error = "cannot render the shot " + hosts::cli::shortenedPath(file) + ": " + SDL_GetError();
            return false;
        }
        std::string reason;
        if (!hosts::writeWholeFile(file, png, &reason)) {
            if (error) *error = "cannot write shot " + hosts::cli::shortenedPath(file) + ": " + reason;
            return false;
        }
        return true;
    }

private:
    sdl::SdlMediaDecoder decoder_;
    std::unique_ptr<sdl::SdlRenderDevice> renderer_;
};

}  // namespace

std::unique_ptr<Backend> makeSdlBackend(int width, int height) {
    return std::make_unique<SdlBackend>(width, height);
}

Runner::Runner(const Options& options)
    : Runner(options, options.windowWidth > 0 && options.windowHeight > 0
                          ? makeSdlBackend(options.windowWidth, options.windowHeight)
                          : nullptr) {}

}  // namespace headless
