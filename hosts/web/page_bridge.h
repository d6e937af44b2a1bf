// What the game tells the page it runs in: that it started, failed, wrote a
// dump or ended a script. The page keeps these on `window.glimmer` (dumps,
// done, error) for the player's messages and for tests.
#pragma once

#include <string>
#include <vector>

namespace webhost {

// The page object main() made: page.js hands it back to every call it makes.
void reportPage(void* page);
void reportStarted();
void reportFirstFrame();
// One scripted frame's cost in milliseconds, under the scene that ran it.
// One timed frame of a scripted run, in window.glimmer.frameLog as
// [scene, engine ms, submission ms, wait for the pixels ms].
void reportFrameCost(const char* scene, double engineMs, double submitMs, double pixelsMs);
// What the page made ready for the game's first screen (pictures decoded,
// fonts): the files, by their names in the package.
std::vector<std::string> firstScreenFiles();
// A failure the player should see instead of a frozen picture.
void reportFailure(const std::string& line);
void reportDump(const std::string& json);
void reportScriptError(const std::string& line);
void reportDone(int exitCode);

}  // namespace webhost
