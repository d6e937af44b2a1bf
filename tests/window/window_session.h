// A real window on a virtual X display: Xvfb on a free display number, the
// glimmer window build on it, real X mouse events through xdotool and screen
// captures through ImageMagick's import.
#pragma once

#include <SDL_image.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/engine/devices/media.h"
#include "platform/sdl/sdl_surface.h"
#include "tests/support/headless_harness.h"

namespace window {

using Clock = std::chrono::steady_clock;

// The first of these on the PATH, or "".
inline std::string findTool(const char* name) {
    const char* path = std::getenv("PATH");
    std::istringstream dirs(path ? path : "");
    for (std::string dir; std::getline(dirs, dir, ':');) {
        const std::string candidate = dir + "/" + name;
        if (access(candidate.c_str(), X_OK) == 0) return candidate;
    }
    return "";
}

// A child process; its environment is ours with some variables replaced.
class Child {
public:
    Child() = default;
    Child(const std::vector<std::string>& argv, const std::map<std::string, std::string>& env,
          const std::string& errFile, int passFd = -1) {
        std::map<std::string, std::string> all;
        for (char** e = environ; *e; ++e) {
            const std::string entry = *e;
            const size_t eq = entry.find('=');
            if (eq != std::string::npos) all[entry.substr(0, eq)] = entry.substr(eq + 1);
        }
        for (const auto& [k, v] : env) all[k] = v;
        std::vector<std::string> entries;
        for (const auto& [k, v] : all) entries.push_back(k + "=" + v);
        std::vector<char*> envp, cargv;
        for (std::string& e : entries) envp.push_back(e.data());
        envp.push_back(nullptr);
        std::vector<std::string> args = argv;
        for (std::string& a : args) cargv.push_back(a.data());
        cargv.push_back(nullptr);

        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 2, errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (passFd >= 0) posix_spawn_file_actions_adddup2(&actions, passFd, 3);
        if (posix_spawn(&pid_, args[0].c_str(), &actions, nullptr, cargv.data(), envp.data()) != 0) pid_ = -1;
        posix_spawn_file_actions_destroy(&actions);
    }
    ~Child() { stop(); }
    Child(Child&& o) noexcept : pid_(o.pid_), status_(o.status_) { o.pid_ = -1; }
    Child& operator=(Child&& o) noexcept {
        stop();
        pid_ = o.pid_;
        status_ = o.status_;
        o.pid_ = -1;
        return *this;
    }

    bool started() const { return pid_ > 0; }
    bool running() {
        if (pid_ <= 0) return false;
        if (waitpid(pid_, &status_, WNOHANG) == pid_) {
            pid_ = -1;
            return false;
        }
        return true;
    }
    // SIGTERM, then SIGKILL if it is still there after `grace`.
    void stop(std::chrono::milliseconds grace = std::chrono::milliseconds(5000)) {
        if (pid_ <= 0) return;
        kill(pid_, SIGTERM);
        const auto until = Clock::now() + grace;
        while (Clock::now() < until) {
            if (waitpid(pid_, &status_, WNOHANG) == pid_) {
                pid_ = -1;
                return;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        kill(pid_, SIGKILL);
        waitpid(pid_, &status_, 0);
        pid_ = -1;
    }
    // The exit code once it ended by itself or on SIGTERM; -signal if a signal ended it.
    int exitCode() const {
        if (WIFEXITED(status_)) return WEXITSTATUS(status_);
        if (WIFSIGNALED(status_)) return -WTERMSIG(status_);
        return -1000;
    }

private:
    pid_t pid_ = -1;
    int status_ = 0;
};

// Output of a short command with DISPLAY set.
inline std::string capture(const std::string& display, const std::string& command) {
    const std::string line = "DISPLAY=" + display + " " + command + " 2>/dev/null";
    FILE* p = popen(line.c_str(), "r");
    if (!p) return "";
    std::string out;
    char buffer[4096];
    while (size_t n = fread(buffer, 1, sizeof buffer, p)) out.append(buffer, n);
    pclose(p);
    return out;
}

struct Geometry {
    int x = 0, y = 0, width = 0, height = 0;
};

class XServer {
public:
    // Xvfb chooses a free display number itself and writes it to a pipe once it
    // takes connections. An X server resets when its last client leaves, and a
    // client that connects during the reset is dropped before it has a display:
    // with the xdotool calls that come and go while the game starts, a loaded
    // machine makes that likely, so this one never resets.
    bool start(const std::string& screen, const std::string& errFile) {
        int fds[2];
        if (pipe(fds) != 0) return false;
        server_ = Child(
            {findTool("Xvfb"), "-displayfd", "3", "-noreset", "-screen", "0", screen, "-nolisten", "tcp"}, {},
            errFile, fds[1]);
        close(fds[1]);
        std::string number;
        char c = 0;
        while (read(fds[0], &c, 1) == 1 && c != '\n') number += c;
        close(fds[0]);
        if (!server_.started() || number.empty()) return false;
        display_ = ":" + number;
        return true;
    }
    const std::string& display() const { return display_; }

private:
    Child server_;
    std::string display_;
};

// Design coordinates (768 x 1024, y up) to a pixel of a window of that size,
// under the show-all policy.
inline std::pair<int, int> designToWindow(const Geometry& g, float x, float y) {
    const double scale = std::min(g.width / 768.0, g.height / 1024.0);
    const double left = (g.width - 768 * scale) / 2, top = (g.height - 1024 * scale) / 2;
    return {static_cast<int>(std::lround(left + x * scale)),
            static_cast<int>(std::lround(top + (1024 - y) * scale))};
}

// Mean difference per channel (0..255) of two pictures of one size, over a
// coarse grid of block averages: small animations barely move it, another
// scene does.
inline double blockDifference(const eng::Image& a, const eng::Image& b, int columns = 24, int rows = 32) {
    if (a.width != b.width || a.height != b.height || a.width < columns || a.height < rows) return 255;
    double total = 0;
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < columns; ++c) {
            const int x0 = c * a.width / columns, x1 = (c + 1) * a.width / columns;
            const int y0 = r * a.height / rows, y1 = (r + 1) * a.height / rows;
            double sum[2][3] = {};
            for (int y = y0; y < y1; ++y) {
                for (int x = x0; x < x1; ++x) {
                    const size_t at = (static_cast<size_t>(y) * a.width + x) * 4;
                    for (int k = 0; k < 3; ++k) {
                        sum[0][k] += a.pixels[at + k];
                        sum[1][k] += b.pixels[at + k];
                    }
                }
            }
            const double n = static_cast<double>((x1 - x0) * (y1 - y0));
            for (int k = 0; k < 3; ++k) total += std::fabs(sum[0][k] - sum[1][k]) / n;
        }
    }
    return total / (rows * columns * 3);
}

inline std::optional<eng::Image> loadPicture(const std::string& file) {
    SDL_Surface* s = IMG_Load(file.c_str());
    if (!s) return std::nullopt;
    std::optional<eng::Image> image = sdl::imageFromSurface(s);
    SDL_FreeSurface(s);
    return image;
}

}  // namespace window
