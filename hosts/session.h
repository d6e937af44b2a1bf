// One game session: an engine of its own (texture cache, audio front, director,
// assets) bound to one backend's decoder, renderer, sound output and view, and
// the application launched on it. Every host (the headless runner,
// the desktop window, the browser), the benchmarks and the soak build one, so a
// session starts from the state a new process has and never leaves a service
// pointing at a device that is gone.
#pragma once

#include <cstdint>
#include <string>

#include "platform/engine/devices/media.h"
#include "platform/engine/engine.h"
#include "platform/engine/engine_context.h"

namespace hosts {

struct SessionOptions {
    std::string assetsDir;      // "" = defaultAssetsDir()
    bool strictAssets = false;  // an unloadable asset throws eng::AssetError
    uint32_t seed = 1;          // particles' random draws
    size_t eventLimit = 0;      // 0 keeps the whole event history
    // Black bars for headless shots; a screen a player looks at shows the
    // scene's backdrop in them.
    eng::BarStyle bars = eng::BarStyle::Plain;
};

using Devices = eng::Devices;

class Session {
public:
    Session(const SessionOptions& options, const Devices& devices);
    ~Session();
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    // The start-up entry and GameApp's launch callbacks; throws if launching fails.
    // A second call does nothing.
    void launch();
    bool launched() const { return launched_; }

    eng::Engine& engine() { return engine_; }

private:
    eng::Engine engine_;
    bool launched_ = false;
};

// Where the packaged assets are when no folder is given: $GLIMMER_ASSETS if set,
// else the folder the game was built with.
std::string defaultAssetsDir();

// What is wrong with the assets folder `dir` ("" for the default one), in one
// line naming it: it is missing, not a folder, or holds no package listing.
// Empty when it looks like the game's assets.
std::string assetsFolderProblem(const std::string& dir);

// The one line naming the file that ends a strict run.
std::string assetFailureLine(const eng::AssetError& e);

}  // namespace hosts
