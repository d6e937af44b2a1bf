// Shared pieces of the benchmarks: the journey script, per-frame figures of a
// draw list, process memory.
#pragma once

#include <chrono>
#include <string>
#include <vector>

#include "hosts/headless/runner.h"
#include "hosts/headless/script.h"

namespace bench {

headless::Options benchOptions();

// bench/journey.txt: launch, title, spa, loading, makeup, loading, dress-up,
// home and a second pass (5916 frames).
const std::vector<headless::Command>& journeyCommands();
// Plays the commands; throws if the script fails.
void play(headless::Runner& runner, const std::vector<headless::Command>& commands);

// The class name of the scene the screen shows now (the incoming one in the
// second half of a fade).
std::string drawnSceneName();
// The class names of the scenes the journey visits, in order of first visit.
const std::vector<std::string>& sceneNames();

// Pixels blended per screen pixel: the on-screen area of every quad over the
// screen's area.
double overdraw(const std::vector<eng::Quad>& quads, eng::Size screen);
// Device bytes of the distinct pictures the running scene's nodes hold.
size_t sceneTextureBytes();

// The process's resident set now (VmRSS) and its peak so far (VmHWM), in MiB.
double residentMiB();
double peakResidentMiB();

// A device shows 60 frames a second, while the headless clock runs as fast as
// the machine allows: the loading screen's warm-up, which works on the wall
// clock, would look late. While it still has work, this waits until the wall
// clock since `launchMs` has caught up with game time.
void paceWhileWarming(double launchMs);

inline double nowMs() {
    using namespace std::chrono;
    return duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
}

}  // namespace bench
