#include "hosts/headless/runner.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <stdexcept>

#include "game/globals.h"
#include "hosts/design_touch.h"
#include "hosts/headless/state_dump.h"
#include "hosts/lifecycle.h"
#include "platform/engine/engine_context.h"

namespace headless {
namespace {

constexpr double kFrameSeconds = 1.0 / 60;

// Game log lines are in the dump's events; only engine diagnostics reach stderr,
// and under strict assets not even those, so a failed run prints its one line.
void errorsToStderr(eng::LogLevel level, const char* /*tag*/, const std::string& line) {
    if (level == eng::LogLevel::Error) std::fprintf(stderr, "%s\n", line.c_str());
}
void nothingToStderr(eng::LogLevel, const char*, const std::string&) {}

hosts::SessionOptions sessionOptions(const Options& options) {
    hosts::SessionOptions session;
    session.assetsDir = options.assetsDir;
    session.strictAssets = options.strictAssets;
    session.seed = options.seed;
    session.bars = options.bars;
    return session;
}

}  // namespace

Runner::Runner(const Options& options, std::unique_ptr<Backend> backend) : options_(options) {
    if (options.windowWidth <= 0 || options.windowHeight <= 0) {
        throw std::invalid_argument("window size must be positive");
    }
    if (!backend) throw std::invalid_argument("a runner needs a backend");
    backend_ = std::move(backend);
    view_ = std::make_unique<ScreenView>(options.windowWidth, options.windowHeight);
    eng::setLogSink(options.strictAssets ? &nothingToStderr : &errorsToStderr);
    session_ = std::make_unique<hosts::Session>(
        sessionOptions(options),
        hosts::Devices{&backend_->decoder(), &backend_->renderer(), &backend_->audio(), view_.get()});
}

Runner::~Runner() {
    session_.reset();
    backend_->haltAudio();
}

void Runner::frames(int count) {
    if (background_) return;
    eng::Director& director = eng::director();
    for (int i = 0; i < count; ++i) {
        director.mainLoop(kFrameSeconds);
        if (frameObserver_) frameObserver_();
    }
}

void Runner::wait(double seconds) { frames(static_cast<int>(std::lround(seconds * 60))); }

void Runner::touch(eng::TouchPhase phase, float x, float y, int finger) {
    if (background_) return;
    const eng::Size window(static_cast<float>(options_.windowWidth),
                           static_cast<float>(options_.windowHeight));
    hosts::queueDesignTouch(phase, finger, {x, y}, window);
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
    hosts::enterBackground();
}

void Runner::foreground() {
    if (!background_) return;
    background_ = false;
    hosts::enterForeground();
}

bool Runner::set(const std::string& name, int value) {
    int32_t* global = game::findGlobal(name.c_str());
    if (!global) return false;
    *global = value;
    return true;
}

std::optional<eng::Image> Runner::renderImage() {
    eng::DrawContext ctx;
    eng::drawFrame(ctx, backend_->renderer());
    return backend_->renderer().readPixels();
}

bool Runner::shot(const std::string& file, std::string* error) {
    std::optional<eng::Image> image = renderImage();
    if (!image) {
        if (error) *error = "cannot render the shot " + file;
        return false;
    }
    return backend_->writePng(*image, file, error);
}

std::string Runner::dumpJson() const { return dumpText(stateJson(background_)); }

eng::Layer* Runner::runningLayer() const {
    eng::Scene* scene = eng::director().getRunningScene();
    return scene ? scene->gameLayer() : nullptr;
}

}  // namespace headless
