#include "hosts/desktop/input_recorder.h"

#include <cmath>
#include <cstdio>

#include "hosts/headless/state_dump.h"
#include "hosts/lifecycle.h"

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
    std::ofstream out(file, std::ios::trunc);
    if (!out) {
        if (error) *error = "cannot write the recording " + file;
        return nullptr;
    }
    out << "# A window session recorded by glimmer --record. It replays with:\n"
        << "#   glimmer --headless --seed " << seed << " --window " << width << "x" << height << " --script "
        << file << "\n";
    out.flush();
    return std::unique_ptr<InputRecorder>(new InputRecorder(file, std::move(out)));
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

void InputRecorder::applyAppChange(Kind kind) {
    const bool toBackground = kind == Kind::Background;
    if (toBackground == background_) return;  // a second one in a row changes nothing
    background_ = toBackground;
    writeIdleFrames();
    out_ << (toBackground ? "background" : "foreground") << "\n";
    if (toBackground) {
        hosts::enterBackground();
    } else {
        hosts::enterForeground();
    }
}

// The touch reaches the game at the start of this frame, exactly as the
// script's command will give it in the replay.
void InputRecorder::deliver(const Input& touch) {
    eng::Director& director = eng::Director::instance();
    const eng::Vec2 design = director.screenToDesign(touch.pixel);
    const eng::Vec2 at{onGrid(design.x), onGrid(design.y)};
    writeIdleFrames();
    char line[128];
    std::snprintf(line, sizeof line, "%s %.6f %.6f %d\n", commandFor(touch.phase), at.x, at.y, touch.finger);
    out_ << line;
    out_.flush();
    director.queueTouchDesign(touch.phase, touch.finger, at);
}

void InputRecorder::frame() {
    while (!waiting_.empty() && waiting_.front().kind != Kind::Touch) {
        applyAppChange(waiting_.front().kind);
        waiting_.pop_front();
    }
    eng::Director& director = eng::Director::instance();
    if (background_ || !director.isAnimating()) return;
    if (!waiting_.empty()) {
        deliver(waiting_.front());
        waiting_.pop_front();
    } else {
        ++idleFrames_;
    }
    director.mainLoop(kFrame);
}

void InputRecorder::finish() {
    if (finished_) return;
    finished_ = true;
    writeIdleFrames();
    out_.close();
    std::ofstream state(file_ + ".state.json", std::ios::trunc);
    state << headless::stateJson(background_).dump() << "\n";
}

}  // namespace desktop
