// glimmer_soak: the random player for a long run, one seed after another.
//   glimmer_soak [--events N] [--seed S] [--seeds K] [--script FILE] [--window WxH] [--progress N]
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <tuple>
#include <vector>

#include "hosts/cli.h"
#include "tests/monkey/monkey.h"

namespace {

// The defaults quoted here are separate literals from those set in main, so a change to one needs
// the other.
const char kUsage[] =
    "Usage: glimmer_soak [options]\n"
    "  --events N     input events per seed (default 1000000)\n"
    "  --seed S       first seed (default 1)\n"
    "  --seeds K      how many seeds, S to S+K-1 (default 1)\n"
    "  --script FILE  replay script of the run (default: a file in the temp folder, kept on failure)\n"
    "  --window WxH   simulated screen (default 768x1024)\n"
    "  --progress N   a progress line every N events (default 100000)\n";

namespace cli = hosts::cli;

// Builds an option that takes a number no smaller than least. The lambda copies its captures
// because it runs after this function has returned. When parsing fails, set is not called and the
// earlier value stands.
cli::Option count(const char* name, long long least, std::function<void(long long)> set) {
    return {name, true, [name, least, set](const std::string& value, std::string* error) {
                long long n = 0;
                if (!cli::parseCount(name, value, least, &n, error)) return false;
                set(n);
                return true;
            }};
}

}  // namespace

int main(int argc, char** argv) {
    monkey::Config config;
    config.events = 1000000;
    config.progressEvery = 100000;
    // An environment variable that is set wins over the path compiled in, even when it is empty,
    // since only a null result selects the macro.
    config.assetsDir = std::getenv("GLIMMER_ASSETS") ? std::getenv("GLIMMER_ASSETS") : GLIMMER_ASSETS;
    long long seeds = 1;
    bool help = false;
    const std::vector<cli::Option> options = {
        {"--help", false, [&](const std::string&, std::string*) { return help = true; }},
        count("--events", 0, [&](long long n) { config.events = n; }),
        count("--seeds", 1, [&](long long n) { seeds = n; }),
        count("--progress", 0, [&](long long n) { config.progressEvery = n; }),
        {"--seed", true,
         [&](const std::string& v, std::string* e) { return cli::parseSeed(v, &config.seed, e); }},
        {"--script", true,
         [&](const std::string& v, std::string*) {
             config.script = v;
             return true;
         }},
        {"--window", true,
         [&](const std::string& v, std::string* e) {
             std::pair<int, int> size;
             if (!cli::parseWindowSize(v, &size, e)) return false;
             std::tie(config.windowWidth, config.windowHeight) = size;
             return true;
         }},
    };
    std::string error;
    // Checked before help, so a command line that fails to parse exits with 2 even if it also
    // holds --help.
    if (!cli::parse(argc, argv, options, &error)) {
        std::fprintf(stderr, "glimmer_soak: %s\n%s", error.c_str(), kUsage);
        return 2;
    }
    if (help) {
        std::fputs(kUsage, stdout);
        return 0;
    }
    int failures = 0;
    // Kept apart because the loop overwrites config.seed. With --seed 5 --seeds 3 the runs use 5,
    // 6 and 7; adding k to config.seed itself would give 5, 6 and 8. The sum is 32-bit and wraps,
    // so 4294967295 is followed by 0.
    const uint32_t first = config.seed;
    for (long long k = 0; k < seeds; ++k) {
        config.seed = first + static_cast<uint32_t>(k);
        const monkey::Report report = monkey::run(config);
        std::printf("soak: %s\n", report.summary().c_str());
        // Makes each seed's result visible at once when output goes to a pipe or file, and keeps
        // it if a later seed crashes.
        std::fflush(stdout);
        // A failed seed is counted and the remaining seeds still run; one failure is enough for
        // exit status 1.
        failures += report.ok ? 0 : 1;
    }
    return failures == 0 ? 0 : 1;
}
