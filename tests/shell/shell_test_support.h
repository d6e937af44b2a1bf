// Helpers for driving the launch, loading and title screens in-process.
#pragma once

#include <nlohmann/json.hpp>
#include <string>

#include "hosts/headless/runner.h"

namespace shelltest {

inline headless::Options options() {
    headless::Options o;
    o.assetsDir = GLIMMER_ASSETS;
    return o;
}

inline nlohmann::json dump(const headless::Runner& runner) {
    return nlohmann::json::parse(runner.dumpJson());
}

inline nlohmann::json node(const nlohmann::json& state, const std::string& name) {
    for (const auto& n : state["nodes"]) {
        if (n["name"] == name) return n;
    }
    return nullptr;
}

inline nlohmann::json eventsOf(const nlohmann::json& state, const std::string& kind) {
    nlohmann::json out = nlohmann::json::array();
    for (const auto& e : state["events"]) {
        if (e["kind"] == kind) out.push_back(e);
    }
    return out;
}

// Frames from launch until the loading screen hands over: 101 steps of 0.1 s,
// then the one-shot at the next frame.
constexpr int kHandOverFrame = 607;

}  // namespace shelltest
