// A spa scene running in-process on the headless runner, with helpers to play
// it the way a finger does and to read back what it asked of the platform.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <nlohmann/json.hpp>
#include <ostream>
#include <string>
#include <vector>

#include "game/globals.h"
#include "hosts/headless/runner.h"
#include "platform/engine/engine.h"
#include "scenes/spa/spa_view.h"
#include "tests/support/headless_harness.h"

namespace spatest {

using Json = nlohmann::json;

struct Point {
    float x, y;
};

// Desk places of the tools, where a finger picks them up.
inline constexpr Point kSoap{149, 102};
inline constexpr Point kShower1{406, 90};
inline constexpr Point kDeskTowel1{637, 72};
inline constexpr Point kScrubber{140, 80};
inline constexpr Point kEyeMaskToolLeft{270, 90};
inline constexpr Point kEyeMaskToolRight{360, 90};
inline constexpr Point kShower2{485, 90};
inline constexpr Point kDeskTowel2{655, 72};
inline constexpr Point kPinkBrush{190, 80};
inline constexpr Point kShower3{406, 90};
inline constexpr Point kDeskTowel3{637, 72};
inline constexpr Point kFaceMaskBrush{190, 80};
inline constexpr Point kShower4{406, 90};
inline constexpr Point kDeskTowel4{637, 72};
inline constexpr Point kTweezers{260, 60};
inline constexpr Point kPimpleBrush{540, 60};

inline constexpr Point kPhaseForward{714, 235};
inline constexpr Point kPhaseBack{55, 235};
inline constexpr Point kSceneForward{715, 800};
inline constexpr Point kSceneBack{630, 800};
inline constexpr Point kMoreButton{710, 365};
inline constexpr Point kEmptySpot{600, 920};  // wall above the face: no box of the scene

// Names a parameterised case after its label.
struct LabelName {
    template <class Param>
    std::string operator()(const ::testing::TestParamInfo<Param>& info) const {
        return info.param.label;
    }
};

// One event the scene asked for: its kind and its members.
struct Recorded {
    std::string kind;
    Json body;
};

class SpaScene : public ::testing::Test {
protected:
    void SetUp() override { open(); }

    // A new process at the spa scene, as the title's play button opens it.
    void open(int music = 1) {
        runner.reset();  // one game per process: the old one goes first
        runner = harness::launched();
        runner->set("MUSIC", music);
        mark();
        created_ = mark_;
        eng::director().replaceScene(spa_view::createScene(), 0);
        runner->frames(2);
        spa = dynamic_cast<spa_view*>(runner->runningLayer());
        ASSERT_NE(spa, nullptr);
        mark();
    }

    // --- playing ------------------------------------------------------------------
    void down(Point p, int finger = 0) { runner->down(p.x, p.y, finger); }
    void move(Point p, int finger = 0) { runner->move(p.x, p.y, finger); }
    void up(Point p, int finger = 0) { runner->up(p.x, p.y, finger); }
    void tap(Point p, int finger = 0) { runner->tap(p.x, p.y, finger); }
    // Lets every 1 s slide finish.
    void settle() { runner->wait(1.2); }

    // Moves the finger back and forth between a and b, `moves` events in all,
    // like a child rubbing across the face.
    void rub(Point a, Point b, int moves, int finger = 0) {
        const int perStroke = 6;
        for (int i = 0; i < moves; ++i) {
            const int k = i % (2 * perStroke);
            const float t = k < perStroke ? float(k) / perStroke : float(2 * perStroke - k) / perStroke;
            move({a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t}, finger);
        }
    }

    // From the desk place straight to `to` in `moves` events.
    void travel(Point from, Point to, int moves, int finger = 0) {
        for (int i = 1; i <= moves; ++i) {
            const float t = float(i) / moves;
            move({from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t}, finger);
        }
    }

    // Taps the phase forward button until the desk shows `target`, and lets
    // the tools slide in.
    void goToPhase(int target) {
        while (spa->phase < target) tap(kPhaseForward);
        while (spa->phase > target) tap(kPhaseBack);
        settle();
        mark();
    }

    // --- reading back ----------------------------------------------------------------
    Json dump() const { return harness::dump(*runner); }

    Json node(const std::string& name) const {
        Json n = harness::findNode(dump(), name);
        EXPECT_FALSE(n.is_null()) << "no node " << name;
        return n;
    }

    // Events from now on are what since() returns.
    void mark() { mark_ = eng::events().events().size(); }

    // The scene's creation and everything after it.
    void markCreation() { mark_ = created_; }

    std::vector<Recorded> since(const std::string& kind) const {
        std::vector<Recorded> found;
        const auto& events = eng::events().events();
        for (size_t i = mark_; i < events.size(); ++i) {
            if (events[i].kind != kind) continue;
            found.push_back({events[i].kind, Json::parse("{" + events[i].extra + "}")});
        }
        return found;
    }

    // Files of the sound effects started since the mark, in order.
    std::vector<std::string> effectFiles() const {
        std::vector<std::string> files;
        for (const Recorded& e : since("effect")) files.push_back(e.body.at("file"));
        return files;
    }

    int effectCount(const std::string& file) const {
        int n = 0;
        for (const std::string& f : effectFiles()) n += f == file;
        return n;
    }

    std::vector<std::string> logs() const {
        std::vector<std::string> lines;
        for (const Recorded& e : since("log")) lines.push_back(e.body.at("text"));
        return lines;
    }

    // Effect ids stopped since the mark.
    std::vector<unsigned> stoppedIds() const {
        std::vector<unsigned> ids;
        for (const Recorded& e : since("effects")) {
            if (e.body.at("op") == "stop") ids.push_back(e.body.at("id"));
        }
        return ids;
    }

    int starBursts() const {
        int n = 0;
        const Json state = dump();
        for (const Json& nd : state.at("nodes")) {
            n += nd.contains("plist") && nd.at("plist") == "Clean Stars.plist";
        }
        return n;
    }

    static bool near(eng::Vec2 p, float x, float y) {
        return std::fabs(p.x - x) < 0.5f && std::fabs(p.y - y) < 0.5f;
    }

    std::unique_ptr<headless::Runner> runner;
    spa_view* spa = nullptr;

private:
    size_t mark_ = 0;
    size_t created_ = 0;
};

}  // namespace spatest
