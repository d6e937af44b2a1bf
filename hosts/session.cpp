#include "hosts/session.h"

#include <cstdlib>
#include <stdexcept>

#include "app/globals.h"
#include "hosts/lifecycle.h"

#ifndef GLIMMER_DEFAULT_ASSETS
#define GLIMMER_DEFAULT_ASSETS "assets"
#endif

namespace hosts {
namespace {

// What a new process starts with: no scene, no touches, no sounds, no pictures,
// no events, the globals at their initial values.
void resetProcessState() {
    eng::Director& director = eng::Director::instance();
    director.reset();
    director.startAnimation();
    eng::TouchDispatcher::instance().reset();
    eng::Audio::instance().reset();
    eng::TextureCache::instance().clear();
    eng::AutoreleasePool::instance().drain();
    eng::EventLog::instance().clear();
    game::resetGlobals();
}

}  // namespace

std::string defaultAssetsDir() {
    const char* env = std::getenv("GLIMMER_ASSETS");
    return env && *env ? env : GLIMMER_DEFAULT_ASSETS;
}

std::string assetFailureLine(const eng::AssetError& e) {
    const std::string what = e.what();
    if (what.find(e.file()) != std::string::npos) return "asset error: " + what;
    return "asset error: " + e.file() + ": " + what;
}

Session::Session(const SessionOptions& options, const Devices& devices) {
    resetProcessState();
    eng::Assets& assets = eng::Assets::instance();
    assets.setRoot(options.assetsDir.empty() ? defaultAssetsDir() : options.assetsDir);
    assets.setStrict(options.strictAssets);
    eng::ParticleSystem::seedRandom(options.seed);
    eng::EventLog::instance().setLimit(options.eventLimit);

    eng::TextureCache::instance().setDecoder(devices.decoder);
    eng::TextureCache::instance().setDevice(devices.renderer);
    eng::Audio::instance().setDevice(devices.audio);
    eng::Director::instance().setView(devices.view);
    eng::Director::instance().setBarStyle(options.bars);
}

// Scenes first (they hold textures and sounds), then the application, then the
// services' hold on the devices, so that nothing is left pointing at them.
Session::~Session() {
    eng::Director::instance().reset();
    eng::TouchDispatcher::instance().reset();
    eng::AutoreleasePool::instance().drain();
    if (launched_) destroyApplication();
    eng::Audio::instance().reset();
    eng::Audio::instance().setDevice(nullptr);
    eng::TextureCache::instance().clear();
    eng::TextureCache::instance().setDevice(nullptr);
    eng::TextureCache::instance().setDecoder(nullptr);
    eng::Director::instance().setView(nullptr);
    eng::Director::instance().setBarStyle(eng::BarStyle::Plain);
    eng::Assets::instance().setStrict(false);
}

void Session::launch() {
    if (launched_) return;
    launched_ = true;
    if (!launchApplication()) throw std::runtime_error("the application did not finish launching");
}

}  // namespace hosts
