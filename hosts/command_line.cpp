#include "hosts/command_line.h"

#include <vector>

#include "hosts/cli.h"

namespace hosts {

const char kHelp[] =
    "Usage: glimmer [options]\n"
    "\n"
    "Without --headless the game opens in a window.\n"
    "\n"
    "Options:\n"
    "  --help             show this text and exit\n"
    "  --version          print the version and exit\n"
    "  --headless         run without a window or sound card, driven by a script\n"
    "  --script FILE      the script of a headless run; '-' or none reads standard input\n"
    "  --seed N           seed of every random choice in a headless run (default 1)\n"
    "  --window WxH       the window (or simulated screen) size in pixels (default 768x1024)\n"
    "  --assets DIR       the packaged assets (default: $GLIMMER_ASSETS, else the built ones)\n"
    "  --strict-assets    end with exit code 3 when an asset cannot be loaded\n"
    "  --record FILE      in the window: write the player's input to FILE as a headless script\n"
    "                     that replays the session (with --seed, its seed), and the final\n"
    "                     state to FILE.state.json\n"
    "  --backdrop         in a headless run: shots show the bars as the window draws them (the\n"
    "                     scene's background continued, nothing of the game in them), not black\n"
    "  --stats            after a headless run, print frames, game and wall seconds, CPU\n"
    "                     milliseconds per frame and peak memory on standard error\n"
    "\n"
    "Exit codes: 0 done, 1 failure, 2 malformed script, 3 missing asset (strict).\n";

const char kVersion[] = "glimmer " GLIMMER_VERSION "\n";

namespace {

cli::Option flag(const char* name, bool* target) {
    return {name, false, [target](const std::string&, std::string*) { return *target = true; }};
}

template <class T>
cli::Option text(const char* name, T* target) {
    return {name, true, [target](const std::string& value, std::string*) {
                *target = value;
                return true;
            }};
}

std::vector<cli::Option> options(CommandLine* cl) {
    return {
        flag("--help", &cl->help),
        flag("-h", &cl->help),
        flag("--version", &cl->version),
        flag("--headless", &cl->headless),
        flag("--strict-assets", &cl->strictAssets),
        flag("--stats", &cl->stats),
        flag("--backdrop", &cl->backdrop),
        text("--script", &cl->script),
        text("--assets", &cl->assets),
        text("--record", &cl->record),
        {"--seed", true,
         [cl](const std::string& value, std::string* error) {
             uint32_t seed = 0;
             if (!cli::parseSeed(value, &seed, error)) return false;
             cl->seed = seed;
             return true;
         }},
        {"--window", true,
         [cl](const std::string& value, std::string* error) {
             std::pair<int, int> size;
             if (!cli::parseWindowSize(value, &size, error)) return false;
             cl->window = size;
             return true;
         }},
    };
}

}  // namespace

bool parseCommandLine(int argc, const char* const* argv, CommandLine* cl, std::string* error) {
    if (!cli::parse(argc, argv, options(cl), error)) return false;
    if (cl->headless && cl->record) {
        *error = "--record records a window session; a headless run has its script already";
        return false;
    }
    if (!cl->headless && (cl->script || (cl->seed && !cl->record) || cl->stats || cl->backdrop)) {
        *error = std::string(cl->script  ? "--script"
                             : cl->seed  ? "--seed"
                             : cl->stats ? "--stats"
                                         : "--backdrop") +
                 " needs --headless";
        return false;
    }
    return true;
}

}  // namespace hosts
