// glimmer --headless: reads the script, runs it on a Runner, and reports the
// outcome as an exit code (and, with --stats, what the run cost).
#pragma once

#include "hosts/desktop/command_line.h"

namespace desktop {

int runHeadless(const CommandLine& cl);

}  // namespace desktop
