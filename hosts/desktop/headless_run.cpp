#include "hosts/desktop/headless_run.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fstream>
#include <iostream>
#include <memory>
#include <sstream>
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

// The script's bytes, read no further than the parser's bound (it refuses a
// script that reaches it). A directory, a device or a read error is a failure
// of its own, not the end of the script.
bool readScriptText(const std::string& source, std::string* text, std::string* error) {
    const bool standardInput = source == "-";
    auto failure = [&](const std::string& reason) {
        *error = "cannot read script " +
                 (standardInput ? std::string("from standard input") : hosts::cli::shortenedPath(source)) +
                 ": " + reason;
        return false;
    };
    errno = 0;
    const int fd = standardInput ? 0 : ::open(source.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return failure(hosts::systemReason());
    struct Closer {
        int fd;
        bool owned;
        ~Closer() {
            if (owned) ::close(fd);
        }
    } closer{fd, !standardInput};
    struct stat st {};
    if (::fstat(fd, &st) != 0) return failure(hosts::systemReason());
    if (S_ISDIR(st.st_mode)) return failure(std::strerror(EISDIR));
    // A named script is a file or a pipe; a device (/dev/zero) holds no script.
    if (!standardInput && !S_ISREG(st.st_mode) && !S_ISFIFO(st.st_mode) && !S_ISSOCK(st.st_mode))
        return failure("not a file or a pipe");
    const size_t most = headless::kLongestScript + 1;
    text->clear();
    std::vector<char> chunk(1 << 16);
    while (text->size() < most) {
        const ssize_t n = ::read(fd, chunk.data(), std::min(chunk.size(), most - text->size()));
        if (n == 0) break;
        if (n < 0) {
            if (errno == EINTR) continue;
            return failure(hosts::systemReason());
        }
        text->append(chunk.data(), static_cast<size_t>(n));
    }
    return true;
}

bool readScript(const std::string& source, std::vector<headless::Command>* commands, std::string* error,
                bool* malformed) {
    std::string text;
    if (!readScriptText(source, &text, error)) return false;
    std::istringstream in(std::move(text));
    *malformed = !headless::parseScript(in, commands, error);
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
