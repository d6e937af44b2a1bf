// A headless script run on the page's virtual clock, as glimmer --headless runs it.
#pragma once

#include <memory>

#include "hosts/command_line.h"
#include "hosts/headless/runner.h"

namespace webhost {

// The headless runner's scripted run over the page's WebGL backend, every dump
// handed to the page as it is written. Every way out ends the run for the page
// too (done, exitCode), as the exit code does for glimmer --headless. The
// runner is left in `kept`, its state there for the page to read.
int runScript(const hosts::CommandLine& cl, std::unique_ptr<headless::Runner>* kept);

}  // namespace webhost
