#include "hosts/desktop/window_run.h"

#include <SDL.h>

#include <algorithm>
#include <ctime>
#include <memory>
#include <stdexcept>
#include <tuple>

#include "hosts/desktop/input_recorder.h"
#include "hosts/desktop/report.h"
#include "hosts/desktop/window_input.h"
#include "hosts/desktop/window_renderer.h"
#include "hosts/session.h"
#include "platform/engine/engine.h"
#include "platform/sdl/sdl_audio_device.h"
#include "platform/sdl/sdl_media_decoder.h"
#include "platform/sdl/sdl_render_device.h"
#include "platform/sdl/sdl_window_view.h"

namespace desktop {
namespace {

constexpr int kDefaultWidth = 768, kDefaultHeight = 1024;
constexpr double kLongestFrame = 0.25;  // a stall (window dragged, debugger) is not replayed at once

// The window's frame loop: events, one engine frame with the real frame time, draw.
// A recorded session advances by fixed frames instead (see InputRecorder).
void runFrames(WindowInput& input, eng::RenderDevice& renderer, desktop::InputRecorder* recorder) {
    eng::Director& director = eng::director();
    const double ticksPerSecond = static_cast<double>(SDL_GetPerformanceFrequency());
    Uint64 last = SDL_GetPerformanceCounter();
    eng::DrawContext ctx;  // one draw list, its storage kept from frame to frame
    while (!input.quit()) {
        SDL_Event e;
        // In the background nothing is drawn: sleep until something happens.
        if (input.inBackground() && SDL_WaitEventTimeout(&e, 100)) input.handle(e);
        while (SDL_PollEvent(&e)) input.handle(e);

        const Uint64 now = SDL_GetPerformanceCounter();
        const double dt = std::min(kLongestFrame, static_cast<double>(now - last) / ticksPerSecond);
        last = now;
        if (recorder) {
            recorder->frame();
        } else {
            director.mainLoop(dt);
        }
        if (!input.inBackground() && director.isAnimating()) eng::drawFrame(ctx, renderer);
        // Holds the frame rate when vsync does not (or runs faster than it).
        const double spent = static_cast<double>(SDL_GetPerformanceCounter() - now) / ticksPerSecond;
        const double rest = director.getAnimationInterval() - spent;
        if (rest > 0.001) SDL_Delay(static_cast<Uint32>(rest * 1000));
    }
}

struct SdlVideo {
    bool up = false;
    SdlVideo() { up = SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) == 0; }
    ~SdlVideo() {
        if (up) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    }
};

// SDL falls back to video drivers that draw into memory when there is no display.
bool showsOnScreen(const char* driver) {
    const std::string name = driver ? driver : "";
    return !name.empty() && name != "dummy" && name != "offscreen" && name != "evdev";
}

}  // namespace

int runWindow(const hosts::CommandLine& cl) {
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SdlVideo video;
    if (!video.up) {
        printError(std::string("no display available (") + SDL_GetError() + ")");
        return 1;
    }
    if (!showsOnScreen(SDL_GetCurrentVideoDriver())) {
        printError(std::string("no display available (video driver '") + SDL_GetCurrentVideoDriver() +
                   "' shows nothing; use --headless)");
        return 1;
    }
    int width = kDefaultWidth, height = kDefaultHeight;
    if (cl.window) {
        std::tie(width, height) = *cl.window;
    } else {
        sdl::fitToUsableBounds(&width, &height);
    }
    std::string error;
    WindowRenderer window = openWindowRenderer("Glimmer", width, height, true, &error);
    const std::unique_ptr<sdl::SdlWindowView>& view = window.view;
    const std::unique_ptr<eng::RenderDevice>& renderer = window.device;
    if (!renderer) {
        printError("no display available: " + error);
        return 1;
    }
    sdl::SdlMediaDecoder decoder;
    sdl::SdlAudioDevice audio;
    // A recorded session's particles draw from the seed its script names.
    const uint32_t seed = cl.record ? cl.seed.value_or(static_cast<uint32_t>(std::time(nullptr))) : 1;
    std::unique_ptr<desktop::InputRecorder> recorder;
    if (cl.record) {
        recorder = desktop::InputRecorder::open(*cl.record, seed, width, height, &error);
        if (!recorder) {
            printError(error);
            return 1;
        }
    }

    hosts::SessionOptions options;
    options.assetsDir = cl.assets;
    options.strictAssets = cl.strictAssets;
    options.seed = seed;
    options.eventLimit = 1000;  // nobody reads the history of a window run
    options.bars = eng::BarStyle::Backdrop;
    // GameApp takes the view that exists when launching finishes.
    hosts::Session session(options, {&decoder, renderer.get(), &audio, view.get()});
    int code = 0;
    try {
        session.launch();
        WindowInput input(*view, recorder.get());
        runFrames(input, *renderer, recorder.get());
    } catch (const eng::AssetError& e) {
        printError(hosts::assetFailureLine(e));
        code = 3;
    } catch (const std::exception& e) {
        printError(e.what());
        code = 1;
    }
    // A failed recording has been named already if it ended the session.
    if (recorder && !recorder->finish(&error) && code == 0) {
        printError(error);
        code = 1;
    }
    return code;
}

}  // namespace desktop
