// The JSON state dump of a headless run: globals, the running scene's nodes in
// drawing order, audio and the event history.
#pragma once

#include <nlohmann/json.hpp>
#include <string>

#include "platform/engine/engine.h"

namespace headless {

using Json = nlohmann::ordered_json;

// Rounded to 4 decimals, and -0 written as 0. Numbers too large to hold a
// fraction are left as they are.
double round4(double v);

// The JSON text of a dump. Every float is written with at most 4 decimals,
// however large it is (the library's shortest form can run to 17 digits), and
// keeps at least one ("1.0") to stay a float.
std::string dumpText(const Json& value);

Json nodeJson(eng::Node& node);
// Every node under (and including) root, in drawing order.
Json nodeListJson(eng::Node& root);
Json globalsJson();
Json audioJson();
Json eventsJson();
// The whole state; `background` is the platform's view of the application.
Json stateJson(bool background);

}  // namespace headless
