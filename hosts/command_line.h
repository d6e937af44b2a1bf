// The game's command line, the same for the glimmer executable and the
// browser's page: its options, their checks and --help.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>

namespace hosts {

struct CommandLine {
    bool help = false;
    bool version = false;
    bool headless = false;
    std::optional<std::string> script;
    std::optional<uint32_t> seed;
    std::optional<std::pair<int, int>> window;
    std::string assets;
    bool strictAssets = false;
    bool stats = false;
    bool backdrop = false;  // headless shots draw the bars as the window does
    std::optional<std::string> record;
};

extern const char kHelp[];
extern const char kVersion[];  // "glimmer X.Y.Z\n"

// False with *error on an unknown option, a bad value or options that do not go together.
bool parseCommandLine(int argc, const char* const* argv, CommandLine* cl, std::string* error);

}  // namespace hosts
