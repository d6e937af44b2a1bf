// Helpers for scenario tests: run the glimmer binary on a script, or drive the
// game in-process through headless::Runner, and read the state dump.
#pragma once

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "hosts/headless/runner.h"
#include "hosts/headless/script.h"

extern char** environ;

namespace harness {

using Json = nlohmann::json;
namespace fs = std::filesystem;

// A fresh folder under the system's temporary folder, removed with everything in it.
class TempDir {
public:
    TempDir() {
        std::string pattern = (fs::temp_directory_path() / "glimmer-test-XXXXXX").string();
        if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
        path_ = pattern;
    }
    ~TempDir() {
        std::error_code ignored;
        fs::remove_all(path_, ignored);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const fs::path& path() const { return path_; }
    std::string file(const std::string& name) const { return (path_ / name).string(); }

private:
    fs::path path_;
};

inline std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

inline void writeFile(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
}

// --- the glimmer binary ------------------------------------------------------

struct RunResult {
    int exitCode = -1;  // -1 when the process did not exit normally
    std::string out, err;
};

// Runs `binary args...` with `input` on standard input, waits, and collects
// both output streams.
inline RunResult runProcess(const std::string& binary, const std::vector<std::string>& args,
                            const std::string& input = "") {
    TempDir io;
    const std::string in = io.file("stdin"), out = io.file("stdout"), err = io.file("stderr");
    writeFile(in, input);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, in.c_str(), O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);

    std::vector<std::string> argv = {binary};
    argv.insert(argv.end(), args.begin(), args.end());
    std::vector<char*> cargv;
    for (std::string& a : argv) cargv.push_back(a.data());
    cargv.push_back(nullptr);

    RunResult result;
    pid_t pid = 0;
    const int rc = posix_spawn(&pid, binary.c_str(), &actions, nullptr, cargv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) {
        result.err = "cannot start " + binary;
        return result;
    }
    int status = 0;
    waitpid(pid, &status, 0);
    if (WIFEXITED(status)) result.exitCode = WEXITSTATUS(status);
    result.out = readFile(out);
    result.err = readFile(err);
    return result;
}

#ifdef GLIMMER_BIN
// `glimmer --headless ARGS...` with the script on standard input.
inline RunResult runHeadless(const std::string& script, const std::vector<std::string>& args = {}) {
    std::vector<std::string> all = {"--headless"};
    all.insert(all.end(), args.begin(), args.end());
    return runProcess(GLIMMER_BIN, all, script);
}

inline RunResult runGlimmer(const std::vector<std::string>& args, const std::string& input = "") {
    return runProcess(GLIMMER_BIN, args, input);
}
#endif

// The dump a script wrote to standard output with `dump -` (the last one when
// there are several, one per line).
inline Json lastDump(const std::string& out) {
    std::istringstream lines(out);
    std::string line, last;
    while (std::getline(lines, line)) {
        if (!line.empty() && line[0] == '{') last = line;
    }
    if (last.empty()) throw std::runtime_error("no dump in the output");
    return Json::parse(last);
}

// Every dump a script wrote to standard output, in order.
inline std::vector<Json> allDumps(const std::string& out) {
    std::vector<Json> dumps;
    std::istringstream lines(out);
    for (std::string line; std::getline(lines, line);) {
        if (!line.empty() && line[0] == '{') dumps.push_back(Json::parse(line));
    }
    return dumps;
}

// --- reading a dump ------------------------------------------------------------

// The first node of that name, or null json.
inline Json findNode(const Json& dump, const std::string& name) {
    for (const Json& node : dump.at("nodes")) {
        if (node.at("name") == name) return node;
    }
    return nullptr;
}

inline std::vector<Json> eventsOfKind(const Json& dump, const std::string& kind) {
    std::vector<Json> found;
    for (const Json& e : dump.at("events")) {
        if (e.at("kind") == kind) found.push_back(e);
    }
    return found;
}

// The texts of the "log" events, in order.
inline std::vector<std::string> logLines(const Json& dump) {
    std::vector<std::string> lines;
    for (const Json& e : eventsOfKind(dump, "log")) lines.push_back(e.at("text"));
    return lines;
}

// The centre of a node's box: the design point a tap on it goes to.
inline std::pair<float, float> boxCentre(const Json& node) {
    const Json& b = node.at("box");
    return {(b[0].get<float>() + b[2].get<float>()) / 2, (b[1].get<float>() + b[3].get<float>()) / 2};
}

// --- in-process ----------------------------------------------------------------

inline headless::Options testOptions() {
    headless::Options options;
#ifdef GLIMMER_ASSETS
    options.assetsDir = GLIMMER_ASSETS;
#endif
    return options;
}

// A runner already launched (loading screen running, frame 0).
inline std::unique_ptr<headless::Runner> launched(const headless::Options& options = testOptions()) {
    auto runner = std::make_unique<headless::Runner>(options);
    runner->launch();
    return runner;
}

inline Json dump(const headless::Runner& runner) { return Json::parse(runner.dumpJson()); }

// Runs script text on an in-process runner; returns the exit code runCommands gives.
inline int runScript(headless::Runner& runner, const std::string& script, std::string* error = nullptr,
                     std::ostream* out = nullptr) {
    std::istringstream in(script);
    std::vector<headless::Command> commands;
    std::string reason;
    if (!headless::parseScript(in, &commands, &reason)) {
        if (error) *error = reason;
        return 2;
    }
    std::ostringstream discard;
    return headless::runCommands(runner, commands, out ? *out : discard, error ? error : &reason);
}

}  // namespace harness
