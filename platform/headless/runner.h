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

#include "platform/engine/engine.h"

namespace headless {

struct Options {
    std::string assetsDir;      // "" = the assets built with the game
    bool strictAssets = false;  // an unloadable asset throws eng::AssetError
    uint32_t seed = 1;
    int windowWidth = 768, windowHeight = 1024;
};

// One process-wide game per Runner: constructing one resets the engine's
// singletons and the game's globals, as a new process would have them.
class Runner {
public:
    explicit Runner(const Options& options);
    ~Runner();
    Runner(const Runner&) = delete;
    Runner& operator=(const Runner&) = delete;

    // The start-up entry, GameApp's launch callbacks and the first scene.
    void launch();
    bool launched() const { return launched_; }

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
    bool launched_ = false;
    std::function<void()> frameObserver_;
    struct Backend;
    std::unique_ptr<Backend> backend_;
};

struct Command {
    int line = 0;
    std::string name;             // wait, frames, down, ..., dump
    std::vector<double> numbers;  // numeric arguments
    std::string text;             // NAME for set, FILE for shot and dump
};

// Parses the whole script; on a malformed line (unknown command, wrong argument
// count, bad number, negative or fractional frame count, fractional finger, set of
// an unknown global or a value outside 32 bits) returns false with
// "script:LINE: reason" in *error.
bool parseScript(std::istream& in, std::vector<Command>* out, std::string* error);

// Runs parsed commands; returns the process exit code (0, 1 or 3) and writes
// a one-line reason to *error for 1 and 3.
// A runner not yet launched is launched first. A set of an unknown global is a
// failure (exit 1); parseScript already rejects it as malformed.
int runCommands(Runner& runner, const std::vector<Command>& commands, std::string* error);
// Same, with `dump -` written to `out` instead of standard output.
int runCommands(Runner& runner, const std::vector<Command>& commands, std::ostream& out, std::string* error);

// The one line naming the file that ends a strict run.
std::string assetFailureLine(const eng::AssetError& e);

// Where the packaged assets are when no folder is given: $GLIMMER_ASSETS if set,
// else the folder the game was built with.
std::string defaultAssetsDir();

}  // namespace headless
