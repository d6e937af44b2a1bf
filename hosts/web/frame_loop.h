// The game played on the page: the canvas, its devices and session, the fingers
// on it, and the browser's frame loop that drives them.
#pragma once

#include <memory>
#include <string>

#include "hosts/command_line.h"
#include "hosts/session.h"
#include "hosts/web/first_screen.h"
#include "hosts/web/web_backend.h"
#include "platform/web/browser_page.h"

namespace webhost {

// The frame on the canvas; none while the director is paused.
void drawFrame(Devices& devices);

class PlayedGame {
public:
    PlayedGame() = default;
    ~PlayedGame();
    PlayedGame(const PlayedGame&) = delete;
    PlayedGame& operator=(const PlayedGame&) = delete;

    // Starts the frame loop, whose first frames make the devices, warm up the
    // first screen and launch the game (or tell the page there is no WebGL).
    int start(const hosts::CommandLine& cl);
    // Hidden, the page is an app sent to the background: held touches are
    // cancelled, the clock and the sound stop; shown again, both go on from
    // where they were.
    void setHidden(bool hidden);
    bool hidden() const { return hidden_; }

private:
    static void frameOf(void* game);
    void frame();
    void startInSteps();
    // One step of the start (a frame for the task that started the module,
    // the devices, the renderer's warm-up frame, the session, then the first
    // screen's); false once there is none left.
    bool startStep();
    // The application launched on the warmed-up first screen, its fingers
    // listened to: the page's loader gives way to the game.
    void launch();
    void stop(const std::string& failure);

    web::CanvasView view_{"#canvas"};
    std::unique_ptr<Devices> devices_;
    std::unique_ptr<hosts::Session> session_;
    std::unique_ptr<FirstScreenWarmUp> warmUp_;  // until the game is launched
    enum class StartStage { Page, Devices, WarmUpFrame, Session, FirstScreen } start_ = StartStage::Page;
    std::string assetsDir_;
    std::unique_ptr<web::TouchInput> input_;
    double lastFrameMs_ = 0;
    bool hidden_ = false;
    bool drawn_ = false;
    bool looping_ = false;
};

}  // namespace webhost
