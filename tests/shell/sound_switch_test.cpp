// Sound switched on and off across scenes, in every order: "on" means the
// music is heard at volume 1 and effects at the scene's effects volume (5.0 in
// the spa), "off" means silence, whatever was switched where before.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/globals.h"
#include "platform/engine/engine.h"
#include "scenes/dressup/dressup_view.h"
#include "scenes/makeup/makeup_scene.h"
#include "scenes/spa/spa_view.h"
#include "scenes/title/hello_world_scene.h"
#include "tests/support/headless_harness.h"

namespace {

// The scenes of one pass and back to the title: at each, sound may be switched.
enum class Stop { Title, Spa, MakeUp, DressUp, TitleAgain, SpaAgain };
constexpr Stop kStops[] = {Stop::Title,   Stop::Spa,        Stop::MakeUp,
                           Stop::DressUp, Stop::TitleAgain, Stop::SpaAgain};
constexpr int kStopCount = static_cast<int>(std::size(kStops));

const char* stopName(Stop s) {
    switch (s) {
        case Stop::Title:
            return "title";
        case Stop::Spa:
            return "spa";
        case Stop::MakeUp:
            return "makeup";
        case Stop::DressUp:
            return "dressup";
        case Stop::TitleAgain:
            return "title again";
        case Stop::SpaAgain:
            break;
    }
    return "spa again";
}

class SoundSwitching : public ::testing::TestWithParam<int> {
protected:
    void open(Stop stop) {
        eng::Scene* scene = nullptr;
        switch (stop) {
            case Stop::Title:
            case Stop::TitleAgain:
                scene = HelloWorldScene::createScene();
                break;
            case Stop::Spa:
            case Stop::SpaAgain:
                scene = spa_view::createScene();
                break;
            case Stop::MakeUp:
                scene = MakeUpScene::createScene();
                break;
            case Stop::DressUp:
                scene = dressup_view::createScene();
                break;
        }
        eng::director().replaceScene(scene, 0);
        runner->wait(1.6);  // the title's sound button has dropped in, the toolbar has folded
    }

    // The title's sound button, or the toolbar's sound item (left in the spa).
    void switchSound(Stop stop) {
        if (stop == Stop::Title || stop == Stop::TitleAgain) {
            runner->tap(490, 66);
        } else {
            const float x = stop == Stop::Spa || stop == Stop::SpaAgain ? 84 : 694;
            runner->tap(x, 762);
            runner->wait(0.6);
            runner->tap(x, 502);
        }
        runner->wait(0.3);
    }

    void expectHeardAsSwitched(Stop stop, const std::string& where) {
        const eng::Audio& audio = eng::audio();
        const eng::MusicState& music = audio.music();
        const bool spa = stop == Stop::Spa || stop == Stop::SpaAgain;
        if (MUSIC == 1) {
            EXPECT_TRUE(music.playing && !music.paused) << where;
            EXPECT_EQ(music.volume, 1.0f) << where;
            EXPECT_GT(audio.getEffectsVolume(), 0.0f) << where;
            if (spa) {
                EXPECT_EQ(audio.getEffectsVolume(), 5.0f) << where;
            }
        } else {
            EXPECT_TRUE(!music.playing || music.paused || music.volume == 0) << where;
        }
    }

    std::unique_ptr<headless::Runner> runner = harness::launched();
};

// Bit i of the case switches sound at stop i.
TEST_P(SoundSwitching, OnIsHeardAndOffIsSilentAtEveryStop) {
    const int switches = GetParam();
    std::string trail;
    for (int i = 0; i < kStopCount; ++i) {
        const Stop stop = kStops[i];
        open(stop);
        trail += std::string(" > ") + stopName(stop);
        expectHeardAsSwitched(stop, trail + " (on arrival)");
        if (switches & (1 << i)) {
            switchSound(stop);
            trail += MUSIC == 1 ? " [on]" : " [off]";
            expectHeardAsSwitched(stop, trail);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(EveryOrder, SoundSwitching, ::testing::Range(0, 1 << kStopCount));

// The one effect a switch-on in the spa must bring back: a tool's loop at 5.0.
TEST(SoundSwitchingInTheSpa, ALoopStartedAfterSwitchingOnIsHeard) {
    auto runner = harness::launched();
    eng::director().replaceScene(HelloWorldScene::createScene(), 0);
    runner->wait(1.6);
    runner->tap(490, 66);  // off on the title
    eng::director().replaceScene(spa_view::createScene(), 0);
    runner->wait(1.6);
    runner->tap(84, 762);
    runner->wait(0.6);
    runner->tap(84, 502);  // on in the spa's toolbar
    ASSERT_EQ(MUSIC, 1);
    runner->down(149, 102);
    runner->move(380, 520);
    auto* spa = dynamic_cast<spa_view*>(runner->runningLayer());
    ASSERT_NE(spa, nullptr);
    EXPECT_EQ(spa->washes[0].latherLoop.playing, 1);
    EXPECT_EQ(eng::audio().getEffectsVolume(), 5.0f);

    // Switched off while the soap is rubbed: its loop stops, and starts anew
    // with the next move once sound is back on.
    runner->tap(84, 762, 1);
    runner->wait(0.6);
    runner->tap(84, 502, 1);
    ASSERT_EQ(MUSIC, 0);
    EXPECT_EQ(spa->washes[0].latherLoop.playing, 0);
    for (const eng::PlayingEffect& e : eng::audio().playingEffects()) {
        EXPECT_FALSE(e.loop) << e.file;  // the toolbar's click may still sound
    }
}

}  // namespace
