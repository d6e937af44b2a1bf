// The JSON state dump of a headless run: globals, the running scene's nodes in
// drawing order, audio and the event history.
#pragma once

#include <nlohmann/json.hpp>
#include <string>

#include "platform/engine/engine.h"

namespace headless {

using Json = nlohmann::ordered_json;

// Rounded to 4 decimals, and -0 written as 0.
double round4(double v);

Json nodeJson(eng::Node& node);
// Every node under (and including) root, in drawing order.
Json nodeListJson(eng::Node& root);
Json globalsJson();
Json audioJson();
Json eventsJson();
// The whole state; `background` is the platform's view of the application.
Json stateJson(bool background);

}  // namespace headless
