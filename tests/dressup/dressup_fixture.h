// The game launched headless with the dress-up room built directly, and the
// few helpers its tests share: taps at the room's landmarks, the scene's
// fields by name, and the sounds, ads and logs asked for since a mark.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "hosts/headless/runner.h"
#include "platform/engine/engine.h"
#include "scenes/dressup/dressup_view.h"

namespace dressup_test {

using nlohmann::json;

// Landmarks of the room, design units.
inline constexpr eng::Vec2 kParked{5000, 5000};
inline constexpr eng::Vec2 kDownArrow{40, 235};
inline constexpr eng::Vec2 kUpArrow{40, 825};
inline constexpr eng::Vec2 kBackButton{660, 860};
inline constexpr eng::Vec2 kForwardButton{730, 860};
inline constexpr eng::Vec2 kMoreButton{710, 270};
inline constexpr eng::Vec2 kToolbarMenu{694, 762};
inline constexpr eng::Vec2 kToolbarReset{694, 632};
inline constexpr eng::Vec2 kEmptySpot{600, 450};  // between the bag and the toolbar

// Slot k (0-based) of a drawer column.
inline eng::Vec2 slot(int perPage, int k) {
    return perPage == 4 ? eng::Vec2{40, 735.0f - 135.0f * static_cast<float>(k)}
                        : eng::Vec2{40, 730.0f - 100.0f * static_cast<float>(k)};
}

// One drawer as the player meets it.
struct DrawerInfo {
    const char* name;
    eng::Vec2 icon;
    const char* iconField;
    const char* items;  // array field, items named "<items>[i]"
    int count;
    int perPage;
    const char* openFlag;
};

inline void PrintTo(const DrawerInfo& d, std::ostream* os) { *os << d.name; }

inline const std::vector<DrawerInfo>& drawers() {
    static const std::vector<DrawerInfo> all = {
        {"dress", {60, 70}, "dressIcon", "dressItems", 10, 4, "dressOpen"},
        {"necklace", {160, 70}, "necklaceIcon", "necklaceItems", 10, 5, "necklaceOpen"},
        {"bracelet", {105, 167}, "braceletIcon", "braceletItems", 10, 5, "braceletOpen"},
        {"glasses", {500, 70}, "glassesIcon", "glassesItems", 10, 5, "glassesOpen"},
        {"bag", {600, 70}, "bagIcon", "bagItems", 10, 4, "bagOpen"},
        {"shoe", {700, 70}, "shoeIcon", "shoeItems", 9, 4, "shoeOpen"},
    };
    return all;
}

inline const DrawerInfo& drawerNamed(const std::string& name) {
    for (const DrawerInfo& d : drawers())
        if (name == d.name) return d;
    throw std::invalid_argument("no drawer " + name);
}

inline std::string itemName(const DrawerInfo& d, int number) {
    return std::string(d.items) + "[" + std::to_string(number - 1) + "]";
}

class FieldCollector : public eng::FieldSink {
public:
    void field(const char* name, int value) override { values[name] = value; }
    void field(const char* name, bool value) override { values[name] = value ? 1 : 0; }
    std::map<std::string, int> values;
};

class DressUpTest : public ::testing::Test {
protected:
    void SetUp() override { launch({}); }

    void launch(const headless::Options& options) {
        runner_.reset();
        runner_ = std::make_unique<headless::Runner>(options);
        runner_->launch();
    }

    headless::Runner& runner() { return *runner_; }

    // A new dress-up room replaces whatever runs, without a fade.
    dressup_view* build() {
        eng::director().replaceScene(dressup_view::createScene(), 0);
        runner_->frames(2);
        auto* view = dynamic_cast<dressup_view*>(runner_->runningLayer());
        EXPECT_NE(view, nullptr) << "the dress-up room is not running";
        return view;
    }

    dressup_view* view() const { return dynamic_cast<dressup_view*>(runner_->runningLayer()); }

    eng::Sprite* sprite(const std::string& name) const {
        eng::Layer* layer = runner_->runningLayer();
        return layer ? dynamic_cast<eng::Sprite*>(layer->getChildByName(name)) : nullptr;
    }

    std::map<std::string, int> fields() const {
        FieldCollector sink;
        if (eng::Layer* layer = runner_->runningLayer()) layer->describeFields(sink);
        return sink.values;
    }

    void tap(eng::Vec2 p) { runner_->tap(p.x, p.y); }

    // Taps the drawer's icon and lets the desk finish sliding in.
    void openDrawer(const DrawerInfo& d) {
        tap(d.icon);
        runner_->wait(0.25);
    }

    size_t mark() const { return eng::events().events().size(); }

    // The further keys of every event of `kind` since `from`.
    std::vector<json> eventsSince(size_t from, const std::string& kind) const {
        std::vector<json> out;
        const auto& events = eng::events().events();
        for (size_t i = from; i < events.size(); ++i) {
            if (events[i].kind == kind) out.push_back(json::parse("{" + events[i].extra + "}"));
        }
        return out;
    }

    std::vector<std::string> effectsSince(size_t from) const {
        std::vector<std::string> files;
        for (const json& e : eventsSince(from, "effect")) files.push_back(e.at("file").get<std::string>());
        return files;
    }

    std::vector<std::string> logsSince(size_t from) const {
        std::vector<std::string> lines;
        for (const json& e : eventsSince(from, "log")) lines.push_back(e.at("text").get<std::string>());
        return lines;
    }

private:
    std::unique_ptr<headless::Runner> runner_;
};

// Position equality in design units, tolerant of float steps of a move.
inline ::testing::AssertionResult at(const eng::Node* node, eng::Vec2 where) {
    if (!node) return ::testing::AssertionFailure() << "no node";
    const eng::Vec2 p = node->getPosition();
    if (std::abs(p.x - where.x) < 0.01f && std::abs(p.y - where.y) < 0.01f) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << node->getName() << " at (" << p.x << ", " << p.y
                                         << "), expected (" << where.x << ", " << where.y << ")";
}

}  // namespace dressup_test
