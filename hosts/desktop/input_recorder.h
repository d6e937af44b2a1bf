// glimmer --record FILE: a window session written as a headless script, so that
// a headless run replays exactly what the player saw.
//
// While recording, the window runs the game the way a headless run does: every
// frame advances it by exactly the frame interval, particles draw from a known
// seed, and at most one touch (or trip to the background) reaches the game per
// frame, each written at the frame it was delivered, with `frames N` for the
// frames between. Touches are kept in design units on a 1/64 grid, which the
// script holds exactly. When the session ends, the script ends with `dump -`
// and the game's state is written beside it (FILE.state.json): the replay's
// standard output is that file, byte for byte.
#pragma once

#include <cstdint>
#include <deque>
#include <fstream>
#include <memory>
#include <string>

#include "platform/engine/engine.h"

namespace desktop {

class InputRecorder {
public:
    // Null, with *error set, if the file cannot be written.
    static std::unique_ptr<InputRecorder> open(const std::string& file, uint32_t seed, int width, int height,
                                               std::string* error);

    // What the window would have given the director: a touch in window pixels.
    void touch(eng::TouchPhase phase, int finger, eng::Vec2 pixel);
    // The application leaves or returns; takes effect after the touches before it.
    void background();
    void foreground();

    // One frame: the next waiting input, then the game advanced by one frame
    // interval. Nothing runs while the game is in the background. Throws
    // std::runtime_error naming the file if the recording cannot be written.
    void frame();

    // Writes the frames since the last input, and the final state beside the
    // script. False, with the one line naming what failed, if the recording or
    // the state could not be written whole; a recording that failed gets no state.
    bool finish(std::string* error = nullptr);

private:
    enum class Kind { Touch, Background, Foreground };
    struct Input {
        Kind kind;
        eng::TouchPhase phase;
        int finger;
        eng::Vec2 pixel;
    };

    InputRecorder(const std::string& file, std::ofstream out, eng::Size window)
        : file_(file), out_(std::move(out)), window_(window) {}
    void writeIdleFrames();
    void writeLine(const std::string& line);
    void checkWritten();
    void applyAppChange(Kind kind);
    void deliver(const Input& touch);

    std::string file_;
    std::ofstream out_;
    eng::Size window_;  // the size the script replays at
    std::deque<Input> waiting_;
    int64_t idleFrames_ = 0;
    bool background_ = false;
    bool finished_ = false;
    bool failed_ = false;
};

}  // namespace desktop
