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
    devices_ = Devices::forCanvas(view_);
    if (!devices_) {
        reportFailure("WebGL is not available");
        return 1;
    }
    hosts::SessionOptions options;
    options.assetsDir = cl.assets;
    options.eventLimit = 1000;  // nobody reads the history of a played session
    options.bars = eng::BarStyle::Backdrop;
    session_ = std::make_unique<hosts::Session>(options, devices_->engineDevices(&view_));
    input_ = std::make_unique<web::TouchInput>(view_, [this](eng::TouchPhase phase, int id, eng::Vec2 p) {
        if (!hidden_) eng::director().queueTouch(phase, id, p);
    });
    try {
        prepareFirstScreen(*devices_);
        session_->launch();
    } catch (const std::exception& e) {
        reportFailure(e.what());
        return 1;
    }
    lastFrameMs_ = emscripten_get_now();
    looping_ = true;
    emscripten_set_main_loop_arg(&PlayedGame::frameOf, this, 0, 0);
    reportStarted();
    return 0;
}

void PlayedGame::frameOf(void* game) { static_cast<PlayedGame*>(game)->frame(); }

void PlayedGame::frame() {
    const double now = emscripten_get_now();
    const double dt = std::min(kLongestFrame, (now - lastFrameMs_) / 1000.0);
    lastFrameMs_ = now;
    view_.fitToWindow();
    view_.readSafeArea();
    try {
        eng::director().mainLoop(dt);
        drawFrame(*devices_);
        if (!drawn_) reportFirstFrame();
        drawn_ = true;
    } catch (const eng::AssetError& e) {
        reportFailure(hosts::assetFailureLine(e));
        emscripten_cancel_main_loop();
        looping_ = false;
    } catch (const std::exception& e) {
        reportFailure(e.what());
        emscripten_cancel_main_loop();
        looping_ = false;
    }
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
