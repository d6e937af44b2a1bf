// The whole game played from launch the way a player would: title, spa,
// loading, makeup, loading, dress-up; then home and a second pass.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

#include "game/globals.h"
#include "hosts/headless/runner.h"

namespace {

using nlohmann::json;

struct Point {
    float x, y;
};

// Buttons a player taps, in design coordinates.
constexpr Point kTitlePlay{490, 375};
constexpr Point kSpaForward{715, 800};
constexpr Point kSoap{149, 102};
constexpr Point kMakeupForward{730, 860};
constexpr Point kToolsNext{728, 80};
constexpr Point kLashesTool{550, 70};
constexpr Point kLipstickTool{220, 110};
constexpr Point kHairTool{220, 80};
constexpr Point kToolbarMenuRight{694, 762};
constexpr Point kToolbarSoundRight{694, 502};
constexpr Point kToolbarHomeRight{694, 372};

class Journey : public ::testing::Test {
protected:
    Journey() : runner(options()) {}
    static headless::Options options() {
        headless::Options o;
        o.assetsDir = GLIMMER_ASSETS;
        return o;
    }

    json state() const { return json::parse(runner.dumpJson()); }
    std::string scene() const { return state()["scene"]; }
    json node(const json& s, const std::string& name) const {
        for (const auto& n : s["nodes"]) {
            if (n["name"] == name) return n;
        }
        ADD_FAILURE() << "no node " << name << " in " << s["scene"];
        return json::object();
    }
    // A tap on the middle of what the screen shows as that node.
    void tapNode(const std::string& name) {
        const json box = node(state(), name)["box"];
        ASSERT_TRUE(box.is_array()) << name;
        runner.tap((box[0].get<float>() + box[2].get<float>()) / 2,
                   (box[1].get<float>() + box[3].get<float>()) / 2);
        runner.wait(0.3);
    }
    void tap(Point p, double settle = 0.3) {
        runner.tap(p.x, p.y);
        runner.wait(settle);
    }
    // Waits out a fade and, when it leads to the loading screen, its bar too.
    void arriveAt(const std::string& expected) {
        for (int i = 0; i < 40 && scene() != expected; ++i) runner.wait(0.5);
        runner.wait(1.1);
        ASSERT_EQ(scene(), expected);
        ASSERT_TRUE(state()["transition"].is_null());
    }
    void playTitleToSpa() {
        arriveAt("HelloWorldScene");
        runner.wait(1.6);  // drop-ins land
        tap(kTitlePlay);
        arriveAt("spa_view");
    }
    void latherTheFace() {
        runner.down(kSoap.x, kSoap.y);
        for (int stroke = 0; stroke < 4; ++stroke) {
            for (int i = 0; i <= 20; ++i) runner.move(300 + 8.0f * i, 500 + (stroke % 2 ? -30 : 30));
        }
        runner.up(460, 500);
        runner.wait(1.2);
    }
    void spaToMakeup() {
        tap(kSpaForward);
        arriveAt("LoadingScreen");
        arriveAt("MakeUpScene");
    }
    void turnToolPage() { tap(kToolsNext, 0.7); }
    void chooseLashes(int item) {
        tap(kLashesTool);
        tapNode("lashesItems[" + std::to_string(item - 1) + "]");
    }
    void paintLipstick(int item) {
        turnToolPage();
        turnToolPage();
        tap(kLipstickTool);
        tapNode("lipsItems[" + std::to_string(item - 1) + "]");
        runner.down(kLipstickTool.x, kLipstickTool.y);
        for (int i = 0; i < 90; ++i) {
            const int k = i % 20, leg = k < 10 ? k : 19 - k;
            runner.move(330 + 100.0f * leg / 9, 332);
        }
        runner.up(380, 332);
        runner.wait(1.2);
    }
    void chooseHair(int item) {
        turnToolPage();
        tap(kHairTool);
        tapNode("hairItems[" + std::to_string(item - 1) + "]");
    }
    void makeupToDressup() {
        tap(kMakeupForward);
        arriveAt("LoadingScreen");
        arriveAt("dressup_view");
    }
    size_t effectCount() const {
        size_t n = 0;
        const json s = state();
        for (const auto& e : s["events"]) n += e["kind"] == "effect";
        return n;
    }

    headless::Runner runner;
};

TEST_F(Journey, ChoicesCarryToTheDressUpRoomAndSurviveASecondPass) {
    runner.launch();
    playTitleToSpa();
    latherTheFace();
    EXPECT_GT(node(state(), "soapMask")["opacity"].get<int>(), 0);
    spaToMakeup();
    EXPECT_EQ(levelNo, 1);

    chooseLashes(3);
    paintLipstick(5);
    EXPECT_EQ(node(state(), "lipsBig")["opacity"], 255);
    chooseHair(2);
    EXPECT_EQ(FLAG_EYES, 3);
    EXPECT_EQ(FLAG_LIPS, 5);
    EXPECT_EQ(FLAG_HAIR, 2);

    // Sound off in the toolbar: from here on no effect plays.
    tap(kToolbarMenuRight, 0.6);
    tap(kToolbarSoundRight);
    ASSERT_EQ(MUSIC, 0);
    const size_t effectsWhenMuted = effectCount();

    makeupToDressup();
    EXPECT_EQ(levelNo, 2);
    json room = state();
    EXPECT_EQ(node(room, "lashesBig")["picture"], "Du_Eyes_3.png");
    EXPECT_EQ(node(room, "lipsBig")["picture"], "Du_lips_5.png");
    EXPECT_EQ(node(room, "hairBig")["picture"], "Du_hair_2.png");

    // Home, and a second pass that chooses no lipstick.
    tap(kToolbarMenuRight, 0.6);
    tap(kToolbarHomeRight);
    playTitleToSpa();
    spaToMakeup();
    chooseLashes(1);
    makeupToDressup();
    room = state();
    EXPECT_EQ(node(room, "lashesBig")["picture"], "Du_Eyes_1.png");
    EXPECT_EQ(node(room, "lipsBig")["picture"], "Du_lips_5.png");
    EXPECT_EQ(node(room, "lipsBig")["opacity"], 255);
    EXPECT_EQ(effectCount(), effectsWhenMuted);
}

}  // namespace
