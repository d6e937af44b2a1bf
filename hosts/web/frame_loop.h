// The game played on the page: the canvas, its devices and session, the fingers
// on it, and the browser's frame loop that drives them.
#pragma once

#include <memory>

#include "hosts/command_line.h"
#include "hosts/session.h"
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

    // Launches the game and starts the frame loop; 1 (the page told why) if it cannot.
    int start(const hosts::CommandLine& cl);
    // Hidden, the page is an app sent to the background: held touches are
    // cancelled, the clock and the sound stop; shown again, both go on from
    // where they were.
    void setHidden(bool hidden);
    bool hidden() const { return hidden_; }

private:
    static void frameOf(void* game);
    void frame();

    web::CanvasView view_{"#canvas"};
    std::unique_ptr<Devices> devices_;
    std::unique_ptr<hosts::Session> session_;
    std::unique_ptr<web::TouchInput> input_;
    double lastFrameMs_ = 0;
    bool hidden_ = false;
    bool drawn_ = false;
    bool looping_ = false;
};

}  // namespace webhost
