// Drives the makeup table in-process: launch, open the scene directly, tap,
// drag, and read the scene, its nodes and what it asked of audio and ads.
#pragma once

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "game/globals.h"
#include "hosts/headless/runner.h"
#include "platform/engine/engine_context.h"
#include "scenes/makeup/makeup_scene.h"

namespace makeuptest {

using nlohmann::json;

inline headless::Options options() {
    headless::Options o;
    o.assetsDir = GLIMMER_ASSETS;
    return o;
}

// Design positions of the buttons and tools a player taps.
constexpr eng::Vec2 kToolsNext{728, 80};
constexpr eng::Vec2 kToolsPrev{40, 80};
constexpr eng::Vec2 kScrollDown{40, 235};
constexpr eng::Vec2 kScrollUp{40, 825};
constexpr eng::Vec2 kMoreButton{710, 270};
constexpr eng::Vec2 kForward{730, 860};
constexpr eng::Vec2 kBack{660, 860};
constexpr eng::Vec2 kToolbarMenu{694, 762};
constexpr eng::Vec2 kToolbarReset{694, 632};
constexpr eng::Vec2 kToolbarSound{694, 502};
// A spot on the background that no button, tool or thumbnail covers.
constexpr eng::Vec2 kNowhere{640, 960};

constexpr float kThumbnailX = 40;
constexpr float kPageWidth = 750;
constexpr int kFramesPerSecond = 60;

class MakeUpTable : public ::testing::Test {
protected:
    void SetUp() override {
        runner.launch();
        openFreshScene();
    }

    // Replaces whatever runs with a new makeup scene and lets it take over.
    void openFreshScene() {
        eng::director().replaceScene(MakeUpScene::createScene(), 0);
        runner.frames(1);
        scene = dynamic_cast<MakeUpScene*>(runner.runningLayer());
        ASSERT_NE(scene, nullptr);
    }

    void tap(eng::Vec2 p) { runner.tap(p.x, p.y); }
    void tapAndSettle(eng::Vec2 p, double seconds = 0.2) {
        tap(p);
        runner.wait(seconds);
    }
    // Turns the tool pages forward until `page` is on screen and settled.
    void goToPage(int page) {
        while (scene->toolPage < page) tapAndSettle(kToolsNext, 0.6);
    }

    json state() const { return json::parse(runner.dumpJson()); }
    size_t eventCount() const { return state()["events"].size(); }

    // Events of one kind recorded since the event count `mark`.
    json eventsSince(size_t mark, const std::string& kind) const {
        json all = state()["events"];
        json out = json::array();
        for (size_t i = mark; i < all.size(); ++i) {
            if (all[i]["kind"] == kind) out.push_back(all[i]);
        }
        return out;
    }
    std::vector<std::string> effectsSince(size_t mark) const {
        std::vector<std::string> files;
        for (const json& e : eventsSince(mark, "effect")) files.push_back(e["file"]);
        return files;
    }
    std::vector<std::string> logsSince(size_t mark) const {
        std::vector<std::string> lines;
        for (const json& e : eventsSince(mark, "log")) lines.push_back(e["text"]);
        return lines;
    }
    static json emitters(const json& s) {
        json out = json::array();
        for (const json& n : s["nodes"]) {
            if (n["type"] == "emitter") out.push_back(n);
        }
        return out;
    }
    static json node(const json& s, const std::string& name) {
        for (const json& n : s["nodes"]) {
            if (n["name"] == name) return n;
        }
        return nullptr;
    }

    headless::Runner runner{options()};
    MakeUpScene* scene = nullptr;
};

inline bool parked(const eng::Node* n) { return n->getPosition() == eng::Vec2(5000, 5000); }

inline ::testing::AssertionResult isAt(const eng::Node* n, float x, float y) {
    const eng::Vec2 p = n->getPosition();
    if (std::abs(p.x - x) < 1e-3f && std::abs(p.y - y) < 1e-3f) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << n->getName() << " at (" << p.x << ", " << p.y << "), expected (" << x << ", " << y << ")";
}

}  // namespace makeuptest
