// glimmer --headless: reads the script, runs it on a Runner, and reports the
// outcome as an exit code (and, with --stats, what the run cost).
#pragma once

#include "hosts/command_line.h"

namespace desktop {

int runHeadless(const hosts::CommandLine& cl);

}  // namespace desktop
