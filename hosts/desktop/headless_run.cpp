#include "hosts/desktop/headless_run.h"

#include <chrono>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <memory>
#include <optional>
#include <string>

#include "hosts/desktop/report.h"
#include "hosts/headless/scripted_run.h"
#include "platform/ads/ad_bridge.h"
#include "platform/engine/engine.h"

namespace desktop {
namespace {

double processCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// The process's peak resident set (VmHWM), in MiB; 0 where /proc is missing.
double peakResidentMiB() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind("VmHWM:", 0) == 0) return std::strtod(line.c_str() + 6, nullptr) / 1024.0;
    }
    return 0;
}

// What a headless run cost: measured from before the launch to the end of the script.
class RunStats {
public:
    RunStats() : wallStart_(std::chrono::steady_clock::now()), cpuStart_(processCpuSeconds()) {}
    void print() const {
        const eng::Director& director = eng::director();
        const double wall =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart_).count();
        const double cpu = processCpuSeconds() - cpuStart_;
        const int64_t frames = director.frameCount();
        const double cpuPerFrame = frames > 0 ? cpu * 1000 / static_cast<double>(frames) : 0;
        std::fprintf(stderr,
                     "stats: frames %lld, game %.3f s, wall %.3f s, cpu %.4f ms/frame, "
                     "%.0f frames/s, peak rss %.1f MiB\n",
                     static_cast<long long>(frames), director.gameTime(), wall, cpuPerFrame,
                     wall > 0 ? static_cast<double>(frames) / wall : 0.0, peakResidentMiB());
    }

private:
    std::chrono::steady_clock::time_point wallStart_;
    double cpuStart_;
};

}  // namespace

int runHeadless(const hosts::CommandLine& cl) {
    headless::ScriptedRun run;
    run.script = cl.script.value_or("-");
    run.options = headless::optionsFrom(cl);
    std::optional<RunStats> stats;  // from the moment the parsed script starts its run
    run.makeBackend = [&stats](const headless::Options& o) {
        ads::AdBridge::setBackend(std::make_unique<ads::SilentAdBackend>());
        stats.emplace();
        return headless::makeSdlBackend(o.windowWidth, o.windowHeight);
    };
    // Kept until the figures are read: they are its engine's.
    std::unique_ptr<headless::Runner> runner;
    const headless::ScriptOutcome outcome = headless::runScripted(run, &runner);
    if (outcome.code == 2) {
        std::fprintf(stderr, "%s\n", eng::printable(outcome.error).c_str());
    } else if (outcome.code != 0) {
        printError(outcome.error);
    }
    if (cl.stats && outcome.ran) stats->print();
    return outcome.code;
}

}  // namespace desktop
