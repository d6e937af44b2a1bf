// Navigation by scene name: every name opens a new scene of its own class
// through the application's scene table, and nothing is kept or reused.
#include "game/navigation.h"

#include <gtest/gtest.h>

#include <string>

#include "game/globals.h"
#include "tests/support/headless_harness.h"

namespace {

struct Case {
    game::SceneName name;
    std::string className;
};

class Navigation : public ::testing::TestWithParam<Case> {};

TEST_P(Navigation, OpensANewSceneOfTheNamedClass) {
    auto runner = harness::launched();
    for (int visit = 0; visit < 2; ++visit) {
        const eng::Layer* before = runner->runningLayer();
        game::open(GetParam().name, 0);
        runner->frames(2);
        const eng::Layer* after = runner->runningLayer();
        ASSERT_NE(after, nullptr);
        EXPECT_EQ(after->className(), GetParam().className);
        EXPECT_NE(after, before) << "visit " << visit << " kept the scene it left";
    }
}

INSTANTIATE_TEST_SUITE_P(EveryScene, Navigation,
                         ::testing::Values(Case{game::SceneName::Loading, "LoadingScreen"},
                                           Case{game::SceneName::Title, "HelloWorldScene"},
                                           Case{game::SceneName::Spa, "spa_view"},
                                           Case{game::SceneName::MakeUp, "MakeUpScene"},
                                           Case{game::SceneName::DressUp, "dressup_view"}));

// The loading screen opens the level written on the way to it, once its bar is full.
TEST(NavigationLoading, OpensTheLevelWrittenOnTheWay) {
    auto runner = harness::launched();
    game::openLoading(2, 0);
    EXPECT_EQ(levelNo, 2);
    runner->wait(12);
    EXPECT_STREQ(runner->runningLayer()->className(), "dressup_view");
}

}  // namespace
