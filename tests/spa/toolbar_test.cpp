// The toolbar on the spa scene's left side.
#include "tests/spa/spa_fixture.h"

namespace spatest {
namespace {

constexpr Point kMenuItem{84, 762};
constexpr Point kResetItem{84, 632};
constexpr Point kSoundItem{84, 502};
constexpr Point kHomeItem{84, 372};

TEST_F(SpaScene, ToolbarColumnStandsOnTheLeftAndUnfoldsUnderTheMenu) {
    runner->wait(0.6);
    for (const char* item : {"resetItem", "soundItem", "homeItem"}) {
        const Json n = node(item);
        EXPECT_FLOAT_EQ(n.at("x").get<float>(), -300) << item;
        EXPECT_FLOAT_EQ(n.at("y").get<float>(), 250) << item;
        EXPECT_EQ(n.at("enabled"), false) << item;
    }
    tap(kMenuItem);
    EXPECT_FALSE(spa->toolbarClosed);
    EXPECT_EQ(effectFiles(), std::vector<std::string>{"Earings.mp3"});
    runner->wait(0.6);
    EXPECT_FLOAT_EQ(node("resetItem").at("y").get<float>(), 120);
    EXPECT_FLOAT_EQ(node("soundItem").at("y").get<float>(), -10);
    EXPECT_FLOAT_EQ(node("homeItem").at("y").get<float>(), -140);
}

TEST_F(SpaScene, FoldedItemsUnderTheMenuDoNotAnswer) {
    runner->wait(0.6);
    tap(kSoundItem);
    EXPECT_EQ(MUSIC, 1);
    tap(kHomeItem);
    EXPECT_TRUE(since("scene").empty());
}

TEST_F(SpaScene, SoundItemMutesTheMusicAndKeepsTheToolbarOpen) {
    tap(kMenuItem);
    runner->wait(0.6);
    tap(kSoundItem);
    EXPECT_EQ(MUSIC, 0);
    EXPECT_FALSE(spa->toolbarClosed);
    EXPECT_EQ(node("soundItem").at("picture"), "music_off.png");
    EXPECT_FLOAT_EQ(dump().at("audio").at("music").at("volume").get<float>(), 0.0f);

    mark();
    down(kSoap);  // tools now work silently
    rub({330, 470}, {440, 580}, 5);
    EXPECT_TRUE(effectFiles().empty());
}

TEST_F(SpaScene, ResetBuildsANewSpaScene) {
    tap(kMenuItem);
    runner->wait(0.6);
    tap(kPhaseForward);  // folds the toolbar: open it again
    tap(kMenuItem);
    runner->wait(0.6);
    tap(kResetItem);
    const std::vector<Recorded> scenes = since("scene");
    ASSERT_EQ(scenes.size(), 1u);
    EXPECT_EQ(scenes[0].body.at("to"), "spa_view");
    EXPECT_FLOAT_EQ(scenes[0].body.at("fade").get<float>(), 1.5f);
    runner->wait(1.6);
    auto* fresh = dynamic_cast<spa_view*>(runner->runningLayer());
    ASSERT_NE(fresh, nullptr);
    EXPECT_NE(fresh, spa);
    EXPECT_EQ(fresh->phase, 1);
    EXPECT_TRUE(fresh->toolbarClosed);
}

TEST_F(SpaScene, HomeGoesToTheTitleScreen) {
    tap(kMenuItem);
    runner->wait(0.6);
    tap(kHomeItem);
    const std::vector<Recorded> scenes = since("scene");
    ASSERT_EQ(scenes.size(), 1u);
    EXPECT_EQ(scenes[0].body.at("to"), "HelloWorldScene");
    runner->wait(1.6);
    EXPECT_EQ(dump().at("scene"), "HelloWorldScene");
}

}  // namespace
}  // namespace spatest
