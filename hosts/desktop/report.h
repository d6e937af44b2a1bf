// How the glimmer executable reports a failure: one line on standard error.
#pragma once

#include <cstdio>
#include <string>

namespace desktop {

inline void printError(const std::string& line) { std::fprintf(stderr, "glimmer: %s\n", line.c_str()); }

}  // namespace desktop
