// How the glimmer executable reports a failure: one line on standard error.
#pragma once

#include <cstdio>
#include <string>

#include "platform/engine/core/log.h"

namespace desktop {

inline void printError(const std::string& line) {
    std::fprintf(stderr, "glimmer: %s\n", eng::printable(line).c_str());
}

}  // namespace desktop
