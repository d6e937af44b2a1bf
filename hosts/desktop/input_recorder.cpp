#include "hosts/desktop/input_recorder.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <stdexcept>

#include "hosts/design_touch.h"
#include "hosts/file_output.h"
#include "hosts/headless/state_dump.h"
#include "hosts/lifecycle.h"
#include "platform/engine/engine_context.h"

namespace desktop {
namespace {

constexpr float kGrid = 64;          // touches land on 1/64 design unit: exact in the script
constexpr double kFrame = 1.0 / 60;  // the frame a headless run advances by

float onGrid(float v) { return std::round(v * kGrid) / kGrid; }

const char* commandFor(eng::TouchPhase phase) {
    switch (phase) {
        case eng::TouchPhase::Began:
            return "down";
        case eng::TouchPhase::Moved:
            return "move";
        case eng::TouchPhase::Ended:
            return "up";
        case eng::TouchPhase::Cancelled:
            break;
    }
    return "cancel";
}

}  // namespace

std::unique_ptr<InputRecorder> InputRecorder::open(const std::string& file, uint32_t seed, int width,
                                                   int height, std::string* error) {
    errno = 0;
    std::ofstream out(file, std::ios::trunc);
    if (out) {
        out << "# A window session recorded by glimmer --record. It replays with:\n"
            << "#   glimmer --headless --seed " << seed << " --window " << width << "x" << height
            << " --script " << file << "\n";
        out.flush();
    }
    if (!out) {
        if (error) *error = "cannot write the recording " + file + ": " + hosts::systemReason();
        return nullptr;
    }
    return std::unique_ptr<InputRecorder>(new InputRecorder(
        file, std::move(out), eng::Size(static_cast<float>(width), static_cast<float>(height))));
}

// A recording that cannot be written ends the session: playing on would only
// lose more of it.
void InputRecorder::checkWritten() {
    if (out_) return;
    failed_ = true;
    throw std::runtime_error("cannot write the recording " + file_ + ": " + hosts::systemReason());
}

void InputRecorder::touch(eng::TouchPhase phase, int finger, eng::Vec2 pixel) {
    // A mouse reports many moves a frame: a move still waiting is overtaken by
    // the next one of the same finger, so a drag does not fall behind the hand.
    if (phase == eng::TouchPhase::Moved && !waiting_.empty()) {
        Input& last = waiting_.back();
        if (last.kind == Kind::Touch && last.phase == eng::TouchPhase::Moved && last.finger == finger) {
            last.pixel = pixel;
            return;
        }
    }
    waiting_.push_back({Kind::Touch, phase, finger, pixel});
}

void InputRecorder::background() { waiting_.push_back({Kind::Background, eng::TouchPhase::Began, 0, {}}); }

void InputRecorder::foreground() { waiting_.push_back({Kind::Foreground, eng::TouchPhase::Began, 0, {}}); }

void InputRecorder::writeIdleFrames() {
    if (idleFrames_ > 0) out_ << "frames " << idleFrames_ << "\n";
    idleFrames_ = 0;
}

void InputRecorder::writeLine(const std::string& line) {
    errno = 0;
    out_ << line;
    out_.flush();
    checkWritten();
}

void InputRecorder::applyAppChange(Kind kind) {
    const bool toBackground = kind == Kind::Background;
    if (toBackground == background_) return;  // a second one in a row changes nothing
    background_ = toBackground;
    writeIdleFrames();
    writeLine(toBackground ? "background\n" : "foreground\n");
    if (toBackground) {
        hosts::enterBackground();
    } else {
        hosts::enterForeground();
    }
}

// The touch reaches the game at the start of this frame, exactly as the
// script's command will give it in the replay: the written design point, back
// through the window's pixels.
void InputRecorder::deliver(const Input& touch) {
    const eng::Vec2 design = eng::director().screenToDesign(touch.pixel);
    const eng::Vec2 at{onGrid(design.x), onGrid(design.y)};
    writeIdleFrames();
    char line[128];
    std::snprintf(line, sizeof line, "%s %.6f %.6f %d\n", commandFor(touch.phase), at.x, at.y, touch.finger);
    writeLine(line);
    hosts::queueDesignTouch(touch.phase, touch.finger, at, window_);
}

void InputRecorder::frame() {
    while (!waiting_.empty() && waiting_.front().kind != Kind::Touch) {
        applyAppChange(waiting_.front().kind);
        waiting_.pop_front();
    }
    eng::Director& director = eng::director();
    if (background_ || !director.isAnimating()) return;
    if (!waiting_.empty()) {
        deliver(waiting_.front());
        waiting_.pop_front();
    } else {
        ++idleFrames_;
    }
    director.mainLoop(kFrame);
}

bool InputRecorder::finish(std::string* error) {
    if (finished_) return !failed_;
    finished_ = true;
    if (!failed_) {
        errno = 0;
        writeIdleFrames();
        // The replay ends by printing its state, to compare with FILE.state.json.
        out_ << "dump -\n";
        out_.close();
        failed_ = out_.fail();
    }
    if (failed_) {
        if (error) *error = "cannot write the recording " + file_ + ": " + hosts::systemReason();
        return false;  // no state for a recording that is not whole
    }
    const std::string stateFile = file_ + ".state.json";
    std::string reason;
    if (!hosts::writeWholeFile(stateFile, headless::dumpText(headless::stateJson(background_)) + "\n",
                               &reason)) {
        if (error) *error = "cannot write the recording's state " + stateFile + ": " + reason;
        return false;
    }
    return true;
}

}  // namespace desktop
