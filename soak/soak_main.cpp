// glimmer_soak: the random player for a long run, one seed after another.
//   glimmer_soak [--events N] [--seed S] [--seeds K] [--script FILE] [--window WxH] [--progress N]
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "tests/monkey/monkey.h"

namespace {

const char kUsage[] =
    "Usage: glimmer_soak [options]\n"
    "  --events N     input events per seed (default 1000000)\n"
    "  --seed S       first seed (default 1)\n"
    "  --seeds K      how many seeds, S to S+K-1 (default 1)\n"
    "  --script FILE  replay script of the run (default: a file in the temp folder, kept on failure)\n"
    "  --window WxH   simulated screen (default 768x1024)\n"
    "  --progress N   a progress line every N events (default 100000)\n";

bool parseLong(const char* text, long* out) {
    char* end = nullptr;
    *out = std::strtol(text, &end, 10);
    return end && *end == '\0' && *out >= 0;
}

}  // namespace

int main(int argc, char** argv) {
    monkey::Config config;
    config.events = 1000000;
    config.progressEvery = 100000;
    config.assetsDir = std::getenv("GLIMMER_ASSETS") ? std::getenv("GLIMMER_ASSETS") : GLIMMER_ASSETS;
    long seeds = 1;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const char* value = i + 1 < argc ? argv[i + 1] : nullptr;
        long n = 0;
        if (arg == "--help") {
            std::fputs(kUsage, stdout);
            return 0;
        } else if (arg == "--events" && value && parseLong(value, &n)) {
            config.events = n;
        } else if (arg == "--seed" && value && parseLong(value, &n)) {
            config.seed = static_cast<uint32_t>(n);
        } else if (arg == "--seeds" && value && parseLong(value, &n) && n > 0) {
            seeds = n;
        } else if (arg == "--script" && value) {
            config.script = value;
        } else if (arg == "--progress" && value && parseLong(value, &n)) {
            config.progressEvery = n;
        } else if (arg == "--window" && value &&
                   std::sscanf(value, "%dx%d", &config.windowWidth, &config.windowHeight) == 2 &&
                   config.windowWidth > 0 && config.windowHeight > 0) {
        } else {
            std::fprintf(stderr, "glimmer_soak: bad argument '%s'\n%s", argv[i], kUsage);
            return 2;
        }
        ++i;
    }
    int failures = 0;
    const uint32_t first = config.seed;
    for (long k = 0; k < seeds; ++k) {
        config.seed = first + static_cast<uint32_t>(k);
        const monkey::Report report = monkey::run(config);
        std::printf("soak: %s\n", report.summary().c_str());
        std::fflush(stdout);
        failures += report.ok ? 0 : 1;
    }
    return failures == 0 ? 0 : 1;
}
