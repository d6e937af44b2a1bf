#include "hosts/web/frame_loop.h"

#include <emscripten.h>

#include <algorithm>
#include <exception>

#include "hosts/lifecycle.h"
#include "hosts/web/first_screen.h"
#include "hosts/web/page_bridge.h"
#include "platform/engine/engine.h"
#include "platform/web/web_audio_device.h"

namespace webhost {
namespace {

constexpr double kLongestFrame = 0.25;  // a stalled tab is not replayed at once
constexpr double kStartStepMs = 6;      // of a frame, for the start's steps

}  // namespace

void drawFrame(Devices& devices) {
    if (eng::director().isAnimating()) eng::drawFrame(devices.drawContext(), devices.renderer());
}

PlayedGame::~PlayedGame() {
    if (looping_) emscripten_cancel_main_loop();
}

int PlayedGame::start(const hosts::CommandLine& cl) {
    view_.fitToWindow();
    view_.readSafeArea();
    assetsDir_ = cl.assets;
    // The devices, the warm-up and the launch come in the frames to come,
    // behind the page's loading bar; the game's first frame follows them. The
    // renderer compiles its shaders as it is made, work enough for a frame of
    // a slow tablet's on its own: not in the task that starts the module.
    looping_ = true;
    emscripten_set_main_loop_arg(&PlayedGame::frameOf, this, 0, 0);
    return 0;
}

void PlayedGame::frameOf(void* game) { static_cast<PlayedGame*>(game)->frame(); }

// Steps while this frame's share lasts: one a frame on a slow CPU, a few
// together on a fast one. The launch (the first scene built, its music started)
// is a frame's work of its own: it starts a frame, never follows a step.
void PlayedGame::startInSteps() {
    const double begun = emscripten_get_now();
    bool stepped = false;
    if (start_ == StartStage::Page) {
        startStep();
        return;
    }
    do {
        if (!startStep()) {
            if (!stepped && looping_) launch();
            return;
        }
        stepped = true;
    } while (emscripten_get_now() - begun < kStartStepMs);
}

bool PlayedGame::startStep() {
    switch (start_) {
        case StartStage::Page:
            // The frame the module started in has had that task's work.
            start_ = StartStage::Devices;
            return true;
        case StartStage::Devices:
            devices_ = Devices::forCanvas(view_, Devices::WarmUp::Later);
            if (!devices_) {
                stop("WebGL is not available");
                return false;
            }
            start_ = StartStage::WarmUpFrame;
            return true;
        case StartStage::WarmUpFrame:
            devices_->drawWarmUp();
            start_ = StartStage::Session;
            return true;
        case StartStage::Session: {
            hosts::SessionOptions options;
            options.assetsDir = assetsDir_;
            options.eventLimit = 1000;  // nobody reads the history of a played session
            options.bars = eng::BarStyle::Backdrop;
            session_ = std::make_unique<hosts::Session>(options, devices_->engineDevices(&view_));
            warmUp_ = std::make_unique<FirstScreenWarmUp>(*devices_);
            start_ = StartStage::FirstScreen;
            return true;
        }
        case StartStage::FirstScreen:
            break;
    }
    return warmUp_->step();
}

void PlayedGame::launch() {
    warmUp_.reset();
    session_->launch();
    input_ = std::make_unique<web::TouchInput>(view_, [this](eng::TouchPhase phase, int id, eng::Vec2 p) {
        if (!hidden_) eng::director().queueTouch(phase, id, p);
    });
    lastFrameMs_ = emscripten_get_now();
    reportStarted();
}

void PlayedGame::frame() {
    try {
        if (!input_) return startInSteps();
        const double now = emscripten_get_now();
        const double dt = std::min(kLongestFrame, (now - lastFrameMs_) / 1000.0);
        lastFrameMs_ = now;
        view_.fitToWindow();
        view_.readSafeArea();
        eng::director().mainLoop(dt);
        drawFrame(*devices_);
        if (!drawn_) reportFirstFrame();
        drawn_ = true;
    } catch (const eng::AssetError& e) {
        stop(hosts::assetFailureLine(e));
    } catch (const std::exception& e) {
        stop(e.what());
    }
}

void PlayedGame::stop(const std::string& failure) {
    reportFailure(failure);
    emscripten_cancel_main_loop();
    looping_ = false;
}

void PlayedGame::setHidden(bool hidden) {
    if (hidden == hidden_ || !input_) return;  // no input: the game never started
    hidden_ = hidden;
    if (hidden) {
        input_->cancelAll();  // its fingers forgotten; the game cancels them as it leaves
        hosts::enterBackground();
        web::WebAudioDevice::setPageHidden(true);
        emscripten_pause_main_loop();
    } else {
        hosts::enterForeground();
        web::WebAudioDevice::setPageHidden(false);
        lastFrameMs_ = emscripten_get_now();
        emscripten_resume_main_loop();
    }
}

}  // namespace webhost
