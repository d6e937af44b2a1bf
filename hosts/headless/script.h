// The script language of headless runs: one command a line, parsed whole before
// anything runs, then run command by command on a Runner.
#pragma once

#include <istream>
#include <ostream>
#include <string>
#include <vector>

#include "hosts/headless/runner.h"

namespace headless {

struct Command {
    int line = 0;
    std::string name;             // wait, frames, down, ..., dump
    std::vector<double> numbers;  // numeric arguments
    std::string text;             // NAME for set, FILE for shot and dump
};

// The most a script may hold, and one line of it.
constexpr size_t kLongestScript = size_t{64} << 20, kLongestLine = size_t{1} << 20;

// Parses the whole script; on a malformed line (unknown command, wrong argument
// count, bad number, negative or fractional frame or step count, fractional
// finger, set of an unknown global or a value outside 32 bits, a line over
// kLongestLine, a script over kLongestScript) returns false with
// "script:LINE: reason" in *error. It reads no more of the input than the bounds.
bool parseScript(std::istream& in, std::vector<Command>* out, std::string* error);

// Runs parsed commands; returns the process exit code (0, 1 or 3) and writes
// a one-line reason to *error for 1 and 3.
// A runner not yet launched is launched first. A set of an unknown global is a
// failure (exit 1); parseScript already rejects it as malformed.
int runCommands(Runner& runner, const std::vector<Command>& commands, std::string* error);
// Same, with `dump -` written to `out` instead of standard output.
int runCommands(Runner& runner, const std::vector<Command>& commands, std::ostream& out, std::string* error);

}  // namespace headless
