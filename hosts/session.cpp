#include "hosts/session.h"

#include <cstdlib>
#include <filesystem>
#include <stdexcept>

#include "game/globals.h"
#include "hosts/cli.h"
#include "hosts/lifecycle.h"
#include "platform/engine/media/warmup.h"

#ifndef GLIMMER_DEFAULT_ASSETS
#define GLIMMER_DEFAULT_ASSETS "assets"
#endif

namespace hosts {

std::string defaultAssetsDir() {
    const char* env = std::getenv("GLIMMER_ASSETS");
    return env && *env ? env : GLIMMER_DEFAULT_ASSETS;
}

std::string assetsFolderProblem(const std::string& dir) {
    const std::string folder = dir.empty() ? defaultAssetsDir() : dir;
    const std::string named = (dir.empty() ? "the assets folder " : "--assets ") + cli::shortened(folder);
    const std::string hint = dir.empty() ? " (give --assets DIR or set GLIMMER_ASSETS)" : "";
    std::error_code ec;
    const auto status = std::filesystem::status(folder, ec);
    if (!std::filesystem::exists(status)) return named + ": no such folder" + hint;
    if (!std::filesystem::is_directory(status)) return named + ": not a folder" + hint;
    if (!std::filesystem::is_regular_file(std::filesystem::path(folder) / eng::Warmup::kListing, ec))
        return named + ": not the game's assets (no " + eng::Warmup::kListing + " in it)" + hint;
    return {};
}

std::string assetFailureLine(const eng::AssetError& e) {
    const std::string what = e.what();
    if (what.find(e.file()) != std::string::npos) return "asset error: " + what;
    return "asset error: " + e.file() + ": " + what;
}

// A fresh engine holds no scene, touch, sound, picture or event; the game's
// globals are set back to what a new process has.
Session::Session(const SessionOptions& options, const Devices& devices) : engine_(devices) {
    game::resetGlobals();
    engine_.assets.setRoot(options.assetsDir.empty() ? defaultAssetsDir() : options.assetsDir);
    engine_.assets.setStrict(options.strictAssets);
    eng::ParticleSystem::seedRandom(options.seed);
    engine_.events.setLimit(options.eventLimit);
    engine_.director.setBarStyle(options.bars);
}

// The scenes go before the application that made them; the engine's members
// then let go of the rest in their own order.
Session::~Session() {
    engine_.releaseScenes();
    if (launched_) destroyApplication();
}

void Session::launch() {
    if (launched_) return;
    launched_ = true;
    if (!launchApplication()) throw std::runtime_error("the application did not finish launching");
}

}  // namespace hosts
