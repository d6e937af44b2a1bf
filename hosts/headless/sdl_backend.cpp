// The desktop build's headless backend: SDL's software renderer into an
// offscreen target, the SDL decoders, and the mixer on its dummy driver.
#include <SDL.h>
#include <SDL_image.h>

#include <stdexcept>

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
        if (!surface) {
            if (error) *error = "cannot render the shot " + file + ": " + SDL_GetError();
            return false;
        }
        if (IMG_SavePNG(surface.get(), file.c_str()) != 0) {
            if (error) *error = "cannot write shot " + file + ": " + IMG_GetError();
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
