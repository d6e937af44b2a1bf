/*
 * Turns a script source into a finished run. The bytes are read up to a bound and parsed into
 * commands, and only then are the backend and the Runner made to run them. A reading or parsing
 * failure comes back as false with its reason, and runScripted turns that, or an exception from
 * the run, into an exit code.
 */
#include "hosts/headless/scripted_run.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <iostream>
#include <sstream>
#include <tuple>
#include <utility>

#include "hosts/cli.h"
#include "hosts/file_output.h"

namespace headless {
namespace {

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
    // Closes the descriptor on each way out of the function, but leaves standard input open, since
    // it was not opened here.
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
    // One byte past the bound, so that an overlong script reaches the parser as overlong instead
    // of being cut to a length it would accept.
    const size_t most = kLongestScript + 1;
    text->clear();
    std::vector<char> chunk(1 << 16);
    while (text->size() < most) {
        // A pipe may hand over less than was asked for, so a short read does not end the loop;
        // only 0 does.
        const ssize_t n = ::read(fd, chunk.data(), std::min(chunk.size(), most - text->size()));
        if (n == 0) break;
        if (n < 0) {
            // A signal came before any byte was read: nothing is lost, so the read is tried again.
            if (errno == EINTR) continue;
            return failure(hosts::systemReason());
        }
        text->append(chunk.data(), static_cast<size_t>(n));
    }
    return true;
}

}  // namespace

// *malformed is written only once the text has been read. On a reading failure it keeps the
// caller's value, so the caller must set it to false first.
bool readScript(const std::string& source, std::vector<Command>* commands, std::string* error,
                bool* malformed) {
    std::string text;
    if (!readScriptText(source, &text, error)) return false;
    std::istringstream in(std::move(text));
    *malformed = !parseScript(in, commands, error);
    return !*malformed;
}

Options optionsFrom(const hosts::CommandLine& cl) {
    Options options;
    options.assetsDir = cl.assets;
    options.strictAssets = cl.strictAssets;
    if (cl.backdrop) options.bars = eng::BarStyle::Backdrop;
    options.seed = cl.seed.value_or(1);
    if (cl.window) std::tie(options.windowWidth, options.windowHeight) = *cl.window;
    return options;
}

ScriptOutcome runScripted(const ScriptedRun& run, std::unique_ptr<Runner>* kept) {
    ScriptOutcome outcome;
    std::vector<Command> commands;
    bool malformed = false;
    if (!readScript(run.script, &commands, &outcome.error, &malformed)) {
        outcome.code = malformed ? 2 : 1;
        return outcome;
    }
    if (run.everyDumpThere) {
        for (Command& c : commands) {
            if (c.name == "dump") c.text = "-";
        }
    }
    try {
        // The backend is made inside the try, so one that throws while being built ends as code 1
        // too.
        auto runner = std::make_unique<Runner>(run.options, run.makeBackend(run.options));
        if (run.started) run.started(*runner);
        outcome.code = runCommands(*runner, commands, run.dumps ? *run.dumps : std::cout, &outcome.error);
        // Set whatever code the commands returned. After an exception it stays false, the runner
        // is destroyed and *kept is left untouched.
        outcome.ran = true;
        if (kept) *kept = std::move(runner);
    } catch (const std::exception& e) {
        outcome.code = 1;
        outcome.error = e.what();
    }
    return outcome;
}

}  // namespace headless
