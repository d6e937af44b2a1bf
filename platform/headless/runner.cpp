/*
 * Drives the game without a window: a Runner resets the process-wide engine singletons, plugs an
 * offscreen renderer, a media decoder and a dummy audio device into them, then advances the
 * director in fixed steps. Waits, taps and drags all come down to frames(); a touch is turned from
 * a design point into a window pixel and queued before its frame runs. Pictures are built from the
 * director's current draw list without advancing the clock. The singletons are handed raw pointers
 * into the backend, so the backend is attached after the reset and detached before it is freed.
 */
#include "platform/headless/runner.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>

#include "app/globals.h"
#include "platform/headless/app_lifecycle.h"
#include "platform/headless/state_dump.h"
#include "platform/sdl/sdl_audio_device.h"
#include "platform/sdl/sdl_media_decoder.h"
#include "platform/sdl/sdl_render_device.h"
#include "platform/sdl/sdl_surface.h"

#ifndef GLIMMER_DEFAULT_ASSETS
#define GLIMMER_DEFAULT_ASSETS "assets"
#endif

namespace headless {
namespace {

// One step of the virtual clock, whatever the real time taken: 60 frames make one game second. The
// factor 60 in wait() has to stay the inverse of this.
constexpr double kFrameSeconds = 1.0 / 60;

// The simulated screen: a fixed pixel size.
class ScreenView : public eng::View {
public:
    ScreenView(int w, int h) : size_(static_cast<float>(w), static_cast<float>(h)) {}
    eng::Size frameSize() const override { return size_; }
    const std::string& title() const override { return title_; }

private:
    eng::Size size_;
    std::string title_ = "Glimmer";
};

// Game log lines are in the dump's events; only engine diagnostics reach stderr,
// and under strict assets not even those, so a failed run prints its one line.
bool gStrictSink = false;
void headlessLogSink(eng::LogLevel level, const char* /*tag*/, const std::string& line) {
    if (level != eng::LogLevel::Error || gStrictSink) return;
    std::fprintf(stderr, "%s\n", line.c_str());
}

// The singletons and globals outlive a Runner, so whatever an earlier one left is dropped here,
// before the new backend is attached.
void resetProcessState() {
    eng::Director& director = eng::Director::instance();
    director.reset();
    director.startAnimation();
    eng::TouchDispatcher::instance().reset();
    eng::Audio::instance().reset();
    eng::TextureCache::instance().clear();
    eng::AutoreleasePool::instance().drain();
    eng::EventLog::instance().clear();
    game::resetGlobals();
}

// Closing SDL's dummy audio driver waits for its thread (about 0.1 s), so one
// mixer serves every runner of the process and is left open at exit, where
// the system ends the thread with the process.
sdl::SdlAudioDevice& processAudio() {
    static sdl::SdlAudioDevice* const audio = new sdl::SdlAudioDevice("dummy");
    return *audio;
}

}  // namespace

// The variable is read on each call, and an empty GLIMMER_ASSETS counts as unset.
std::string defaultAssetsDir() {
    const char* env = std::getenv("GLIMMER_ASSETS");
    return env && *env ? env : GLIMMER_DEFAULT_ASSETS;
}

// Names the file exactly once. For file a.png, the message "cannot open" gives "asset error:
// a.png: cannot open", while "cannot open a.png" is kept as it is.
std::string assetFailureLine(const eng::AssetError& e) {
    const std::string what = e.what();
    if (what.find(e.file()) != std::string::npos) return "asset error: " + what;
    return "asset error: " + e.file() + ": " + what;
}

struct Runner::Backend {
    ScreenView view;
    sdl::SdlMediaDecoder decoder;
    std::unique_ptr<sdl::SdlRenderDevice> renderer;
    sdl::SdlAudioDevice& audio = processAudio();

    // Throws when no renderer can be made, so a finished Backend has one and the rest of the
    // runner uses it without a check.
    Backend(int w, int h) : view(w, h) {
        std::string error;
        renderer = sdl::SdlRenderDevice::offscreen(w, h, &error);
        if (!renderer) throw std::runtime_error(error);
    }
};

// The size is checked before any shared state is touched, so a bad one throws with the singletons
// unchanged. Since they are process-wide, constructing a second Runner while one is alive would
// reset the first one's game.
Runner::Runner(const Options& options) : options_(options) {
    if (options.windowWidth <= 0 || options.windowHeight <= 0) {
        throw std::invalid_argument("window size must be positive");
    }
    resetProcessState();
    gStrictSink = options.strictAssets;
    eng::setLogSink(&headlessLogSink);

    eng::Assets& assets = eng::Assets::instance();
    assets.setRoot(options.assetsDir.empty() ? defaultAssetsDir() : options.assetsDir);
    assets.setStrict(options.strictAssets);
    eng::ParticleSystem::seedRandom(options.seed);

    backend_ = std::make_unique<Backend>(options.windowWidth, options.windowHeight);
    eng::TextureCache::instance().setDecoder(&backend_->decoder);
    eng::TextureCache::instance().setDevice(backend_->renderer.get());
    eng::Audio::instance().setDevice(&backend_->audio);
    eng::Director::instance().setView(&backend_->view);
}

// backend_ is a member and so dies only after this body; every singleton must have let go of its
// pointers by then. Engine objects are released first, while the devices are still attached. The
// audio device is shared by later runners and is not destroyed here, so it has to be halted
// explicitly.
Runner::~Runner() {
    eng::Director::instance().reset();
    eng::TouchDispatcher::instance().reset();
    eng::AutoreleasePool::instance().drain();
    if (launched_) destroyApplication();
    eng::Audio::instance().reset();
    eng::Audio::instance().setDevice(nullptr);
    backend_->audio.haltAll();
    eng::TextureCache::instance().clear();
    eng::TextureCache::instance().setDevice(nullptr);
    eng::TextureCache::instance().setDecoder(nullptr);
    eng::Director::instance().setView(nullptr);
    eng::Assets::instance().setStrict(false);
}

void Runner::launch() {
    if (launched_) return;
    // Set before the call, so that the destructor also destroys the application after a failed
    // launch. A later launch() then does nothing, rather than trying again.
    launched_ = true;
    if (!launchApplication()) throw std::runtime_error("the application did not finish launching");
}

void Runner::frames(int count) {
    if (background_) return;
    eng::Director& director = eng::Director::instance();
    for (int i = 0; i < count; ++i) {
        director.mainLoop(kFrameSeconds);
        if (frameObserver_) frameObserver_();
    }
}

// Rounds to the nearest frame: 0.5 s is 30 frames, 0.01 s (0.6) is one, and 0.008 s (0.48) is
// none.
void Runner::wait(double seconds) { frames(static_cast<int>(std::lround(seconds * 60))); }

void Runner::touch(eng::TouchPhase phase, float x, float y, int finger) {
    if (background_) return;
    // Design point to window pixels under show-all: uniform scale by the smaller
    // ratio, centred, y down. The director maps it back as it does a real touch.
    const eng::Size design = eng::Director::instance().getDesignSize();
    const float w = static_cast<float>(options_.windowWidth), h = static_cast<float>(options_.windowHeight);
    // For example, a 320x480 design in a 768x1024 window gives min(2.4, 2.133) = 2.133, so left is
    // about 42.7 and top is 0. Design point (0, 0) then lands on pixel (42.7, 1024), the lower
    // left corner of the picture.
    const float scale = std::min(w / design.width, h / design.height);
    const float left = (w - design.width * scale) / 2, top = (h - design.height * scale) / 2;
    const eng::Vec2 pixel{left + x * scale, top + (design.height - y) * scale};
    eng::Director::instance().queueTouch(phase, finger, pixel);
    // Each touch costs one frame, so the down and up of a tap fall in different frames and take
    // 2/60 s together.
    frames(1);
}

void Runner::down(float x, float y, int finger) { touch(eng::TouchPhase::Began, x, y, finger); }
void Runner::move(float x, float y, int finger) { touch(eng::TouchPhase::Moved, x, y, finger); }
void Runner::up(float x, float y, int finger) { touch(eng::TouchPhase::Ended, x, y, finger); }
void Runner::cancel(float x, float y, int finger) { touch(eng::TouchPhase::Cancelled, x, y, finger); }

void Runner::tap(float x, float y, int finger) {
    down(x, y, finger);
    up(x, y, finger);
}

// Takes steps + 2 frames: the down, the moves, and the up. From x 0 to 100 in 4 steps the moves go
// to 25, 50, 75 and 100. The last move uses the end point itself, so float rounding cannot miss
// it; with steps 0 there are no moves and no division.
void Runner::drag(float x1, float y1, float x2, float y2, int steps, int finger) {
    down(x1, y1, finger);
    for (int i = 1; i <= steps; ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(steps);
        move(i == steps ? x2 : x1 + (x2 - x1) * t, i == steps ? y2 : y1 + (y2 - y1) * t, finger);
    }
    up(x2, y2, finger);
}

void Runner::background() {
    if (background_) return;
    background_ = true;
    enterBackground();
}

void Runner::foreground() {
    if (!background_) return;
    background_ = false;
    enterForeground();
}

bool Runner::set(const std::string& name, int value) {
    int32_t* global = game::findGlobal(name.c_str());
    if (!global) return false;
    *global = value;
    return true;
}

// Draws the state as it stands and runs no frame, so taking a picture does not disturb the game's
// timing. It also works in the background.
std::optional<eng::Image> Runner::renderImage() {
    eng::Director& director = eng::Director::instance();
    eng::DrawContext ctx;
    ctx.designToScreen = director.designToScreen();
    director.buildDrawList(ctx);
    backend_->renderer->drawFrame(ctx.quads);
    return backend_->renderer->readPixels();
}

bool Runner::shot(const std::string& file, std::string* error) {
    std::optional<eng::Image> image = renderImage();
    // A failed render and a failed conversion both end as a null surface, and share the error
    // branch below.
    sdl::SurfacePtr surface = image ? sdl::surfaceFromImage(*image) : nullptr;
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

std::string Runner::dumpJson() const { return stateJson(background_).dump(); }

// Null while no scene is running, for instance before launch.
eng::Layer* Runner::runningLayer() const {
    eng::Scene* scene = eng::Director::instance().getRunningScene();
    return scene ? scene->gameLayer() : nullptr;
}

}  // namespace headless
