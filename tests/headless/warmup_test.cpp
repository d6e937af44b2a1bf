// Pictures and sounds decoded ahead by the loading screen: which files of the
// package listing are taken, what is ready when the later scenes come, and
// that a journey plays out exactly the same with or without it.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <thread>

#include "hosts/headless/runner.h"
#include "hosts/headless/script.h"
#include "platform/engine/engine_context.h"

namespace {

headless::Options gameOptions() {
    headless::Options o;
    o.assetsDir = GLIMMER_ASSETS;
    return o;
}

// Hands over everything the worker decodes, without advancing a frame.
void finishWarmup() {
    eng::Warmup& warmup = eng::warmup();
    for (int i = 0; i < 20'000 && warmup.pending() > 0; ++i) {
        warmup.adoptReady(1e9);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    warmup.adoptReady(1e9);
    ASSERT_EQ(warmup.pending(), 0u) << "the warm-up did not finish";
}

TEST(Warmup, TakesThePicturesAndShortSoundsOfTheListing) {
    const std::string listing =
        "# Every packaged asset: kind | name | size (pixels or seconds) | bytes\n"
        "picture | 1_brush.png | 50x130 | 2333\n"
        "sound | BG.mp3 | 24.000 s | 384939\n"
        "sound | Button.mp3 | 0.200 s | 3134\n"
        "particles | Clean Stars.plist | - | 2555\n"
        "texture | particle_star.png | 64x64 | 900\n"
        "picture | close eyes.png | 280x80 | 1000\n"
        "font | fonts/arial.ttf | - | 1000\n"
        "picture | ../outside.png | 1x1 | 10\n"
        "picture | /etc/shadow.png | 1x1 | 10\n"
        "sound | odd.mp3 | long | 10\n"
        "picture | cut short\n"
        "\n";
    EXPECT_EQ(eng::Warmup::warmableFiles(listing),
              (std::vector<std::string>{"1_brush.png", "Button.mp3", "particle_star.png", "close eyes.png"}));
}

TEST(Warmup, TheLaterScenesFindTheirPicturesAndSoundsReady) {
    headless::Runner runner(gameOptions());
    runner.launch();
    finishWarmup();
    EXPECT_GT(eng::warmup().adoptedCount(), 300u);
    eng::TextureCache& cache = eng::textures();
    for (const char* picture : {"bg_spa.png", "1_brush.png", "hair_big_10.png", "Du_Earings_1.png"})
        EXPECT_TRUE(cache.has(picture)) << picture;
    for (const char* sound : {"Soap.mp3", "Hair.mp3", "Dress.mp3"})
        EXPECT_TRUE(eng::audio().knowsEffect(sound)) << sound;
    EXPECT_FALSE(eng::audio().knowsEffect("BG.mp3")) << "the music streams";
}

TEST(Warmup, AFrameWithNoTimeToSpareTakesOneFileAtMost) {
    headless::Runner runner(gameOptions());
    runner.launch();
    eng::Warmup& warmup = eng::warmup();
    for (int i = 0; i < 100'000 && warmup.pending() > 0; ++i) {
        const size_t before = warmup.adoptedCount();
        warmup.adoptReady(0);
        ASSERT_LE(warmup.adoptedCount() - before, 1u);
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    EXPECT_EQ(warmup.pending(), 0u);
}

// A session's warm-up is its engine's: the engine stops it when it goes, in
// the middle of its files, and the next session's starts afresh.
TEST(Warmup, GoesWithItsEngine) {
    {
        headless::Runner runner(gameOptions());
        runner.launch();
        ASSERT_GT(eng::warmup().pending(), 0u) << "still decoding when the session ends";
    }
    EXPECT_EQ(eng::warmup().pending(), 0u) << "no session: the default engine warms nothing";
    headless::Runner next(gameOptions());
    next.launch();
    finishWarmup();
    EXPECT_TRUE(eng::textures().has("hair_big_10.png"));
}

struct Outcome {
    std::string dump;
    std::vector<uint8_t> pixels;
};

Outcome playJourney(bool warmAhead) {
    std::ifstream in(GLIMMER_JOURNEY);
    std::vector<headless::Command> commands;
    std::string error;
    EXPECT_TRUE(in && headless::parseScript(in, &commands, &error)) << error;
    headless::Runner runner(gameOptions());
    runner.launch();
    if (warmAhead) {
        finishWarmup();
    } else {
        eng::warmup().stop();
    }
    std::ostringstream out;
    EXPECT_EQ(headless::runCommands(runner, commands, out, &error), 0) << error;
    const std::optional<eng::Image> image = runner.renderImage();
    return {runner.dumpJson(), image ? image->pixels : std::vector<uint8_t>{}};
}

TEST(Warmup, AJourneyPlaysOutTheSameWithOrWithoutIt) {
    const Outcome cold = playJourney(false);
    const Outcome warm = playJourney(true);
    EXPECT_EQ(warm.dump, cold.dump);
    ASSERT_FALSE(warm.pixels.empty());
    EXPECT_TRUE(warm.pixels == cold.pixels) << "the last frame differs";
}

}  // namespace
