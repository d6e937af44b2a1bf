// A seeded random player for the headless game: taps, drags, several fingers
// at once, cancelled touches and trips to the background, aimed mostly at the
// buttons, tools and items the running scene shows. After every input it checks
// what must always hold (one running scene, at most one open drawer, counters in
// range, bounded nodes, particles and sounds, no stuck fade or loading screen,
// flat memory). Every input is written to a headless script as it happens, so a
// failure replays with `glimmer --headless --seed N --script FILE`.
#pragma once

#include <cstdint>
#include <map>
#include <string>

namespace monkey {

struct Config {
    uint32_t seed = 1;        // the player's choices and the game's own random seed
    long events = 20000;      // input events to deliver (a tap is two: down and up)
    std::string script;       // where the replay script goes; "" = a file in the temp folder
    bool keepScript = false;  // keep the script after a clean run too
    std::string assetsDir;    // "" = the assets built with the game
    int windowWidth = 768, windowHeight = 1024;

    // Memory: the resident size may grow by at most this much after warm-up.
    bool checkMemory = true;
    long warmupEvents = 0;  // 0 = a tenth of the run, at least 2,000
    long memoryGrowthLimitKb = 32 * 1024;

    // Hard bounds on what one scene may hold at any time.
    int maxNodes = 1000;
    int maxEmitters = 120;
    long maxParticles = 40000;
    int maxPlayingEffects = 96;
    int maxActionsPerNode = 64;
    int maxActions = 2000;

    long progressEvery = 0;  // print a progress line to stderr every N events (0 = never)
};

struct Report {
    bool ok = true;
    std::string failure;  // the broken rule, with the event number
    uint32_t seed = 0;
    std::string script;  // the replay script (kept after a failure)
    long events = 0;     // input events delivered
    long commands = 0;   // script commands written
    int64_t frames = 0;
    double gameSeconds = 0;
    std::map<std::string, long> sceneVisits;  // scenes that started running, by class
    int maxNodes = 0, maxEmitters = 0;
    long maxParticles = 0;
    int maxPlayingEffects = 0;
    int maxActionsPerNode = 0, maxActions = 0;
    // "Class.field" -> the lowest and highest value seen: how far the player got.
    std::map<std::string, std::pair<int, int>> fieldRanges;
    long rssWarmKb = 0, rssEndKb = 0, rssPeakKb = 0;
    bool memoryChecked = false;  // off under AddressSanitizer, whose quarantine grows by design
    std::string state;           // after a failure: the state dump at that moment (its events cut short)

    // One paragraph for logs and test failures.
    std::string summary() const;
};

// The five scene classes, by the names the state dump gives them.
inline constexpr const char* kSceneClasses[] = {"LoadingScreen", "HelloWorldScene", "spa_view", "MakeUpScene",
                                                "dressup_view"};

// Runs the game under the random player. A broken rule ends the run at once;
// the report then names it and the script, and the same is printed to stderr.
Report run(const Config& config);

}  // namespace monkey
