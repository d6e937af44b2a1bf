// The random player over the headless game: a short run with every rule
// checked, and proof that a broken rule leaves a script that replays exactly.
#include "tests/monkey/monkey.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "tests/support/headless_harness.h"

namespace {

uint32_t seedOr(uint32_t fallback) {
    const char* env = std::getenv("GLIMMER_MONKEY_SEED");
    return env && *env ? static_cast<uint32_t>(std::strtoul(env, nullptr, 10)) : fallback;
}

monkey::Config shortRun(uint32_t seed, long events) {
    monkey::Config config;
    config.seed = seed;
    config.events = events;
    config.assetsDir = GLIMMER_ASSETS;
    return config;
}

TEST(Monkey, TwentyThousandInputsBreakNoRuleAndReachEveryScene) {
    const monkey::Report report = monkey::run(shortRun(seedOr(20250101), 20000));
    std::printf("monkey: %s\n", report.summary().c_str());
    ASSERT_TRUE(report.ok) << report.summary();
    for (const char* scene : monkey::kSceneClasses) {
        EXPECT_GT(report.sceneVisits.count(scene) ? report.sceneVisits.at(scene) : 0, 0)
            << scene << " was never reached: " << report.summary();
    }
}

// A particle bound the first star burst exceeds stands in for a real fault: the run
// stops there, and its script, replayed by the glimmer binary, arrives at the
// same state the player saw.
TEST(Monkey, ABrokenRuleLeavesAScriptThatReplaysToTheSameState) {
    harness::TempDir dir;
    monkey::Config config = shortRun(7, 20000);
    config.maxParticles = 150;
    config.script = dir.file("failure.script");
    const monkey::Report report = monkey::run(config);
    ASSERT_FALSE(report.ok);
    EXPECT_NE(report.failure.find("particles"), std::string::npos) << report.failure;
    const std::string script = harness::readFile(config.script);
    EXPECT_NE(script.find("--seed 7"), std::string::npos) << "the script names its seed";

    const harness::RunResult replay = harness::runGlimmer(
        {"--headless", "--seed", "7", "--assets", GLIMMER_ASSETS, "--script", config.script});
    ASSERT_EQ(replay.exitCode, 0) << replay.err;
    harness::Json replayed = harness::lastDump(replay.out);
    harness::Json seen = harness::Json::parse(report.state);
    replayed.erase("events");  // the player keeps no history
    seen.erase("events");
    EXPECT_EQ(replayed, seen);
}

}  // namespace
