// A whole scripted run, as glimmer --headless and the browser's page make one:
// the script read and parsed before anything runs (a malformed one runs
// nothing), then a runner over the host's backend, driven command by command.
#pragma once

#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "hosts/command_line.h"
#include "hosts/headless/runner.h"
#include "hosts/headless/script.h"

namespace headless {

// Reads the script (a file, or "-" for standard input) no further than the
// parser's bound, and parses it. False with *error; *malformed tells a script
// that does not parse (exit 2) from one that cannot be read (exit 1).
bool readScript(const std::string& source, std::vector<Command>* commands, std::string* error,
                bool* malformed);

// The runner's options as the command line gives them.
Options optionsFrom(const hosts::CommandLine& cl);

struct ScriptedRun {
    std::string script = "-";
    Options options;
    // What the runner draws, decodes and sounds with; made once the script has parsed.
    std::function<std::unique_ptr<Backend>(const Options&)> makeBackend;
    // Where `dump -` goes (standard output when null); with everyDumpThere,
    // every dump goes there, whatever file the script names.
    std::ostream* dumps = nullptr;
    bool everyDumpThere = false;
    // Called with the runner before its first command (a frame observer goes on here).
    std::function<void(Runner&)> started;
};

struct ScriptOutcome {
    int code = 0;       // the exit code: 0 done, 1 failure, 2 malformed, 3 missing asset (strict)
    std::string error;  // one line for every code but 0
    bool ran = false;   // the runner was made and its commands run
};

// Runs the script to its end. The runner is handed back in *kept when given
// (the state it ended in stays for whoever reads it), else destroyed.
ScriptOutcome runScripted(const ScriptedRun& run, std::unique_ptr<Runner>* kept = nullptr);

}  // namespace headless
