#include "hosts/desktop/headless_run.h"

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <iostream>
#include <memory>
#include <tuple>
#include <vector>

#include "hosts/cli.h"
#include "hosts/desktop/report.h"
#include "hosts/file_output.h"
#include "hosts/headless/runner.h"
#include "hosts/headless/script.h"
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
        const eng::Director& director = eng::Director::instance();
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

bool readScript(const std::string& source, std::vector<headless::Command>* commands, std::string* error,
                bool* malformed) {
    std::ifstream file;
    std::istream* in = &std::cin;
    if (source != "-") {
        errno = 0;
        file.open(source);
        if (!file) {
            *error = "cannot read script " + hosts::cli::shortenedPath(source) + ": " + hosts::systemReason();
            return false;
        }
        in = &file;
    }
    *malformed = !headless::parseScript(*in, commands, error);
    return !*malformed;
}

}  // namespace

int runHeadless(const CommandLine& cl) {
    std::vector<headless::Command> commands;
    std::string error;
    bool malformed = false;
    if (!readScript(cl.script.value_or("-"), &commands, &error, &malformed)) {
        if (malformed) {
            std::fprintf(stderr, "%s\n", error.c_str());
            return 2;
        }
        printError(error);
        return 1;
    }
    headless::Options options;
    options.assetsDir = cl.assets;
    options.strictAssets = cl.strictAssets;
    if (cl.backdrop) options.bars = eng::BarStyle::Backdrop;
    options.seed = cl.seed.value_or(1);
    if (cl.window) std::tie(options.windowWidth, options.windowHeight) = *cl.window;
    ads::AdBridge::setBackend(std::make_unique<ads::SilentAdBackend>());
    try {
        const RunStats stats;
        headless::Runner runner(options);
        const int code = headless::runCommands(runner, commands, &error);
        if (code != 0) printError(error);
        if (cl.stats) stats.print();
        return code;
    } catch (const std::exception& e) {
        printError(e.what());
        return 1;
    }
}

}  // namespace desktop
