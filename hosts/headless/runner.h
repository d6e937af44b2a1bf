// The headless runner: the game's real launch on a virtual clock, without a
// window or a sound card, driven command by command. The glimmer --headless
// command line and in-process tests both use it.
#pragma once

#include <cstdint>
#include <functional>
#include <istream>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "hosts/session.h"
#include "platform/engine/engine.h"

namespace headless {

// The simulated screen: a fixed pixel size.
class ScreenView : public eng::View {
public:
    ScreenView(int w, int h) : size_(static_cast<float>(w), static_cast<float>(h)) {}
    eng::Size frameSize() const override { return size_; }
    const std::string& title() const override { return title_; }

private:
    eng::Size size_;
    std::string title_ = "Glimmer";
};

// What a runner draws, decodes and sounds with. The desktop build's is SDL's
// offscreen renderer and dummy sound output (sdl_backend.cpp); the browser's is
// its own.
class Backend {
public:
    virtual ~Backend() = default;
    virtual eng::MediaDecoder& decoder() = 0;
    virtual eng::RenderDevice& renderer() = 0;
    virtual eng::AudioDevice& audio() = 0;
    // Writes the picture as a PNG; false with a reason in *error.
    virtual bool writePng(const eng::Image& image, const std::string& file, std::string* error) = 0;
    // Silences whatever the device still plays when the runner ends.
    virtual void haltAudio() {}
};

// The desktop build's backend: a w x h offscreen renderer; throws if SDL cannot make one.
std::unique_ptr<Backend> makeSdlBackend(int width, int height);

struct Options {
    std::string assetsDir;      // "" = the assets built with the game
    bool strictAssets = false;  // an unloadable asset throws eng::AssetError
    uint32_t seed = 1;
    int windowWidth = 768, windowHeight = 1024;
    eng::BarStyle bars = eng::BarStyle::Plain;  // what shots show beside the design area
};

// One process-wide game per Runner: constructing one resets the engine's
// singletons and the game's globals, as a new process would have them.
class Runner {
public:
    // With the desktop build's SDL backend.
    explicit Runner(const Options& options);
    Runner(const Options& options, std::unique_ptr<Backend> backend);
    ~Runner();
    Runner(const Runner&) = delete;
    Runner& operator=(const Runner&) = delete;

    // The start-up entry, GameApp's launch callbacks and the first scene.
    void launch() { session_->launch(); }
    bool launched() const { return session_->launched(); }

    // Script commands; coordinates in design units (origin lower left).
    void wait(double seconds);  // round(seconds * 60) frames
    void frames(int count);
    void down(float x, float y, int finger = 0);
    void move(float x, float y, int finger = 0);
    void up(float x, float y, int finger = 0);
    void cancel(float x, float y, int finger = 0);
    void tap(float x, float y, int finger = 0);
    void drag(float x1, float y1, float x2, float y2, int steps, int finger = 0);
    // While in the background, wait and frames advance no game time, and touch
    // commands are dropped (there is no screen to touch). A second background
    // or foreground in a row changes nothing.
    void background();
    void foreground();
    // False if there is no such global.
    bool set(const std::string& name, int value);
    // False (with a reason in *error) if the file cannot be written.
    bool shot(const std::string& file, std::string* error = nullptr);
    std::string dumpJson() const;
    // What the screen shows now, at the window size (what shot writes).
    std::optional<eng::Image> renderImage();

    // In-process access for tests.
    eng::Layer* runningLayer() const;
    bool inBackground() const { return background_; }
    // Called after every frame the runner advances (benchmarks measure frames with it).
    void setFrameObserver(std::function<void()> observer) { frameObserver_ = std::move(observer); }

private:
    void touch(eng::TouchPhase phase, float x, float y, int finger);
    Options options_;
    bool background_ = false;
    std::function<void()> frameObserver_;
    std::unique_ptr<Backend> backend_;
    std::unique_ptr<ScreenView> view_;
    std::unique_ptr<hosts::Session> session_;
};

}  // namespace headless
