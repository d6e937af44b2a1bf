// The game in a desktop window: SDL video, the window's renderer and sound,
// the engine session and the frame loop, until the window closes.
#pragma once

#include "hosts/command_line.h"

namespace desktop {

// The process's exit code: 0 closed, 1 no display or a failure, 3 a missing
// asset under --strict-assets.
int runWindow(const hosts::CommandLine& cl);

}  // namespace desktop
