/*
 * Plays the game at random in the headless runner from a single seed and tests a set of invariants
 * after each input. run builds a Driver, which picks gestures, writes each input to a replay
 * script and only then hands it to the runner, so the script already holds an input that crashes
 * the game. After the input the Driver inspects the engine's clock, scenes, fields, sounds, nodes
 * and memory, and rebuilds the list of boxes the next gesture may aim at. A broken rule is thrown
 * as a Violation and ends up in the Report with the script to replay. A crash skips that path, so
 * CrashNote prepares its text beforehand for the signal handlers to print.
 */
#include "tests/monkey/monkey.h"

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <set>
#include <sstream>
#include <stdexcept>
#include <vector>

#include "game/globals.h"
#include "hosts/headless/runner.h"
#include "platform/ads/ad_bridge.h"
#include "platform/engine/engine.h"

#if defined(__SANITIZE_ADDRESS__)
// GCC announces the address sanitizer with a macro and Clang through __has_feature. The second
// test is nested because a compiler without __has_feature could not parse it in the same
// condition.
#define GLIMMER_MONKEY_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define GLIMMER_MONKEY_ASAN 1
#endif
#endif
#ifdef GLIMMER_MONKEY_ASAN
#include <sanitizer/common_interface_defs.h>
#endif

namespace monkey {
namespace {

// Game time that one frame must add; checkClock multiplies it by the number of frames run.
constexpr double kFrame = 1.0 / 60;
constexpr double kLoadingHandOver = 10.1;  // the loading bar's last step
constexpr int kFingers = 5;                // finger ids 0 to 4
// Touches are made in this coordinate space whatever the window size, so valid points run from 0
// to 767 across and 0 to 1023 along the other axis.
constexpr float kDesignWidth = 768, kDesignHeight = 1024;

// A broken rule. It derives from std::runtime_error so that the handler in run treats it like any
// other exception from the game.
class Violation : public std::runtime_error {
    using std::runtime_error::runtime_error;
};

// A soak makes thousands of ad calls: no network, and nothing printed per call.
class SilentAds : public ads::AdBackend {
public:
    void showBanner(int) override {}
    void hideBanner() override {}
    void showAdMobInterstitial() override {}
    void showChartboostInterstitial() override {}
};

// The kernel gives statm in pages, so the count is scaled by the page size: 25600 pages of 4096
// bytes are 25600 * 4 = 102400 kB. If the file cannot be read, the result is 0.
long residentKb() {
    std::ifstream statm("/proc/self/statm");
    long size = 0, resident = 0;
    statm >> size >> resident;
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

// What a crash prints: written at the start of a run, so a signal handler or
// the sanitizer's death callback only has to copy it out.
char gCrashNote[2048];
// Set once the note is out, because one crash can come through here twice, for example by the
// sanitizer's callback and then by SIGABRT. The type is one that a signal handler may write.
volatile sig_atomic_t gCrashNoted = 0;

// Runs inside signal handlers, so it uses plain write and neither allocates nor touches stdio,
// whose locks the crashed code might hold. An empty note means that no run is in progress.
void writeCrashNote() {
    if (gCrashNoted || !gCrashNote[0]) return;
    gCrashNoted = 1;
    const ssize_t ignored = write(STDERR_FILENO, gCrashNote, std::strlen(gCrashNote));
    (void)ignored;
}

// Putting the default action back before raising the signal again lets the process die of the
// original signal, with its usual exit status and core dump. Without the reset the raise would
// lead back into this handler.
void onFatalSignal(int sig) {
    writeCrashNote();
    std::signal(sig, SIG_DFL);
    std::raise(sig);
}

// CrashNote pairs the saved handlers with these signals by index, so both of its loops must use
// this same order.
constexpr int kFatalSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};

// Keeps the crash handlers installed for as long as it lives and puts the earlier ones back
// afterwards. The note and the handlers are global to the process, so only one may exist at a
// time.
class CrashNote {
public:
    // The text is complete before the first handler is installed, so a handler cannot meet a
    // half-written note. A replay command too long for the buffer is cut off by snprintf, still
    // with its terminating zero.
    CrashNote(uint32_t seed, const std::string& replay) {
        std::snprintf(gCrashNote, sizeof gCrashNote,
                      "monkey: the game crashed (seed %u); the inputs up to the crash replay with:\n"
                      "monkey:   %s\n",
                      seed, replay.c_str());
        gCrashNoted = 0;
        for (int sig : kFatalSignals) previous_.push_back(std::signal(sig, onFatalSignal));
#ifdef GLIMMER_MONKEY_ASAN
        __sanitizer_set_death_callback(writeCrashNote);
#endif
    }
    // Handlers go back first and the note is emptied last, so a signal arriving in between still
    // finds a valid text.
    ~CrashNote() {
        for (size_t i = 0; i < previous_.size(); ++i) std::signal(kFatalSignals[i], previous_[i]);
#ifdef GLIMMER_MONKEY_ASAN
        __sanitizer_set_death_callback(nullptr);
#endif
        gCrashNote[0] = '\0';
    }
    // A copy would restore the old handlers and clear the note while the other object still relies
    // on them.
    CrashNote(const CrashNote&) = delete;
    CrashNote& operator=(const CrashNote&) = delete;

private:
    std::vector<void (*)(int)> previous_;
};

// The replay script, one command a line, flushed as it grows so that it
// survives a crash.
class ScriptFile {
public:
    // Replaces an existing file at this path. The exception leaves Driver's constructor, which run
    // calls outside its try block, so an unwritable script reaches the caller of run and is not
    // reported as a failed run.
    explicit ScriptFile(const std::string& path) : path_(path), out_(path, std::ios::trunc) {
        if (!out_) throw std::runtime_error("cannot write the replay script " + path);
    }
    // The flush hands the line to the operating system before the game sees the input, so it
    // outlives the process if that input kills it.
    void line(const std::string& text) {
        out_ << text << '\n';
        out_.flush();
        ++lines_;
    }
    // Comments are left out of lines_, so the report's command count covers only what a replay
    // carries out.
    void comment(const std::string& text) {
        out_ << "# " << text << '\n';
        out_.flush();
    }
    void close() { out_.close(); }
    const std::string& path() const { return path_; }
    long lines() const { return lines_; }

private:
    std::string path_;
    std::ofstream out_;
    long lines_ = 0;
};

// The process id keeps two simultaneous runs with the same seed from writing to one file: seed 7
// in process 1234 gives glimmer-monkey-7-1234.script.
std::string defaultScriptPath(uint32_t seed) {
    return (std::filesystem::temp_directory_path() /
            ("glimmer-monkey-" + std::to_string(seed) + "-" + std::to_string(getpid()) + ".script"))
        .string();
}

// Collects what a layer reports through describeFields, with booleans stored as 0 or 1 so that the
// range checks and the report treat both kinds alike. A name reported twice keeps its last value.
class FieldMap : public eng::FieldSink {
public:
    const std::map<std::string, int>& values() const { return values_; }
    void field(const char* name, int value) override { values_[name] = value; }
    void field(const char* name, bool value) override { values_[name] = value ? 1 : 0; }
    bool has(const std::string& name) const { return values_.count(name) != 0; }
    // Unlike std::map, a missing name is an error and is not inserted as 0, so a renamed or
    // dropped field fails the run and does not pass its range check unnoticed.
    int operator[](const std::string& name) const {
        auto it = values_.find(name);
        if (it == values_.end()) throw Violation("the scene has no field " + name);
        return it->second;
    }

private:
    std::map<std::string, int> values_;
};

// Something the player may aim at: a node's box on the screen.
struct Target {
    // Edges in design coordinates, already clipped to the screen by addTarget. The box is upright
    // even when the node is rotated.
    float minX, minY, maxX, maxY;
    // Relative chance of being picked by aim. Entries of weight 0 are not stored in Driver's list.
    int weight;
    std::string name;
};

// Totals for one scene tree, except mostActions, which is the highest number of actions on a
// single node.
struct SceneStats {
    int nodes = 0, emitters = 0, actions = 0, mostActions = 0;
    long particles = 0;
};

// Matches case-sensitive substrings, so a word that occurs in both spellings has to be listed
// twice.
bool containsAny(const std::string& s, std::initializer_list<const char*> words) {
    for (const char* w : words) {
        if (s.find(w) != std::string::npos) return true;
    }
    return false;
}

// Buttons, tools, icons and drawer items are what a child aims at; a backdrop
// filling most of the screen is hit by every stray tap anyway. The buttons that
// page on within a scene weigh most and those that leave it least, so the
// player gets deep into each scene before it moves on.
int weightOf(eng::Node& node, const Target& t) {
    // The tests run from specific to general: menu items by type, then exact names, then size,
    // then name fragments. A disabled menu item weighs 0 and so drops out of the targets
    // altogether, which also hides it from targetNamed.
    if (std::strcmp(node.typeName(), "menuItem") == 0) {
        auto* item = dynamic_cast<eng::MenuItemImage*>(&node);
        return item && item->isEnabled() ? 3 : 0;
    }
    static const std::map<std::string, int> kNamed = {
        {"phaseForwardButton", 12}, {"toolsNextButton", 12}, {"scrollDownButton", 8},
        {"phaseBackButton", 4},     {"toolsPrevButton", 4},  {"scrollUpButton", 5},
        {"forwardButton", 1},       {"backButton", 1},       {"moreButton", 1},
    };
    // Must come before the size test, so that a listed button keeps its weight whatever area it
    // covers.
    if (auto it = kNamed.find(t.name); it != kNamed.end()) return it->second;
    const float area = (t.maxX - t.minX) * (t.maxY - t.minY);
    // The limit is 0.6 * 768 * 1024, about 471859 square units. A full-screen backdrop clipped to
    // 767 by 1023 covers 784641 and gets weight 1.
    if (area > 0.6f * kDesignWidth * kDesignHeight) return 1;
    if (containsAny(t.name, {"Tool", "tool", "Icon", "Items[", "Towel", "soap", "scrubber", "shower", "Brush",
                             "tweezers", "eyeMask", "eyeTarget"})) {
        return 4;
    }
    return t.name.empty() ? 1 : 2;
}

// A missing scene or layer gives an empty string, so callers can compare the result without a null
// test of their own.
const char* classOf(eng::Scene* scene) {
    eng::Layer* layer = scene ? scene->gameLayer() : nullptr;
    return layer ? layer->className() : "";
}

bool knownClass(const std::string& name) {
    return std::any_of(std::begin(kSceneClasses), std::end(kSceneClasses),
                       [&](const char* c) { return name == c; });
}

// The value of a string member in an event's encoded extra, or "".
std::string member(const std::string& extra, const char* key) {
    // Looks for the exact text "key":" with no space after the colon. For the key file, an extra
    // holding "file":"tap.wav" yields tap.wav. The value ends at the next quote, and escapes are
    // not decoded.
    const std::string prefix = std::string("\"") + key + "\":\"";
    const size_t at = extra.find(prefix);
    if (at == std::string::npos) return "";
    const size_t from = at + prefix.size();
    return extra.substr(from, extra.find('"', from) - from);
}

// Points sent to the runner are already whole numbers, from clampToScreen or anywhere, so this
// rounding loses nothing and a replay touches exactly the same spots.
std::string formatCoord(float v) {
    std::ostringstream s;
    s << std::lround(v);
    return s.str();
}

// Plays the run and judges it. Each gesture is made of the input methods (down, move, up, tap and
// so on), and each of those writes its script line, calls the runner and ends in afterInput, which
// makes the checks and refreshes targets_ for the next choice. The caller must call finish after
// run, whether or not run threw.
class Driver {
public:
    // Keeps references to both arguments, so they must outlive the driver, and report.script must
    // be set before this call because the script is opened here.
    Driver(const Config& config, Report& report)
        : config_(config), report_(report), rng_(config.seed), script_(report.script) {}

    void run() {
        writeHeader();
        headless::Options options;
        options.assetsDir = config_.assetsDir;
        options.seed = config_.seed;
        options.windowWidth = config_.windowWidth;
        options.windowHeight = config_.windowHeight;
        runner_ = std::make_unique<headless::Runner>(options);
        runner_->launch();
        report_.memoryChecked = memoryChecked();
        // Checks the state right after launch, before any input. With nothing run yet, checkClock
        // expects the frame counter to be 0, and this call also fills targets_ for the first
        // gesture.
        afterInput(0, 0);
        while (report_.events < config_.events) playOne();
        finalMemoryCheck();
    }

    // The order matters: the dump command must be written before the script closes, and the
    // counters and state are read before the runner is destroyed. The runner may be null here if
    // its construction threw.
    void finish(bool failed) {
        if (failed) script_.line("dump -");
        script_.close();
        report_.commands = script_.lines();
        eng::Director& d = eng::director();
        report_.frames = d.frameCount();
        report_.gameSeconds = d.gameTime();
        if (failed && runner_) report_.state = runner_->dumpJson();
        runner_.reset();
    }

    // The command line that replays the script.
    std::string replayCommand() const {
        // Has to name the same seed, window and assets as the options set in run, or the replay
        // would play a different game. It needs only the configuration and the script's path, so
        // it can be called before the run starts.
        std::string cmd = "glimmer --headless --seed " + std::to_string(config_.seed) + " --window " +
                          std::to_string(config_.windowWidth) + "x" + std::to_string(config_.windowHeight);
        if (!config_.assetsDir.empty()) cmd += " --assets " + config_.assetsDir;
        return cmd + " --script " + script_.path();
    }

private:
    void writeHeader() {
        script_.comment("Monkey run: seed " + std::to_string(config_.seed) + ", " +
                        std::to_string(config_.events) + " input events, window " +
                        std::to_string(config_.windowWidth) + "x" + std::to_string(config_.windowHeight));
        script_.comment("replay: " + replayCommand());
    }

    // --- random choices --------------------------------------------------------

    int below(int n) { return n <= 1 ? 0 : static_cast<int>(rng_() % static_cast<uint32_t>(n)); }
    // Both ends are included: between(1, 4) is 1 + below(4), so 1, 2, 3 or 4.
    int between(int lo, int hi) { return lo + below(hi - lo + 1); }
    bool chance(int percent) { return below(100) < percent; }

    // Values inside braces are evaluated from left to right, so x is drawn before y whatever the
    // compiler.
    eng::Vec2 anywhere() {
        return {static_cast<float>(below(static_cast<int>(kDesignWidth))),
                static_cast<float>(below(static_cast<int>(kDesignHeight)))};
    }

    // Drawing from 1001 steps lets both edges be hit. With an x range of 100 to 300, a draw of 250
    // gives 100 + 200 * 0.25 = 150.
    eng::Vec2 inside(const Target& t) {
        const float x = t.minX + (t.maxX - t.minX) * static_cast<float>(below(1001)) / 1000.0f;
        const float y = t.minY + (t.maxY - t.minY) * static_cast<float>(below(1001)) / 1000.0f;
        return clampToScreen({std::round(x), std::round(y)});
    }

    // Rounds as well as clamps, which keeps the touch given to the game identical to the whole
    // numbers in the script.
    static eng::Vec2 clampToScreen(eng::Vec2 p) {
        return {std::clamp(std::round(p.x), 0.0f, kDesignWidth - 1),
                std::clamp(std::round(p.y), 0.0f, kDesignHeight - 1)};
    }

    // A weighted pick among the targets on screen; a random point if none.
    eng::Vec2 aim() {
        // Lays the weights end to end and finds the one that holds r. With weights 3, 4 and 1, r
        // is 0 to 7; for r = 5 the first target is passed, leaving 2, which falls within the
        // second.
        int total = 0;
        for (const Target& t : targets_) total += t.weight;
        if (total == 0) return anywhere();
        int r = below(total);
        for (const Target& t : targets_) {
            if (r < t.weight) return inside(t);
            r -= t.weight;
        }
        // Not reached in practice, since r is below the total and one of the targets must take it;
        // the function still needs a return here.
        return anywhere();
    }

    // Returns the first match in the order of the survey. The pointer leads into targets_, which
    // the next input rebuilds, so it must not be used after one.
    const Target* targetNamed(const std::string& name) const {
        for (const Target& t : targets_) {
            if (t.name == name && t.weight > 0) return &t;
        }
        return nullptr;
    }

    // Finger 0 gets three quarters of the touches, and the other four share the rest at about 6
    // percent each.
    int finger() { return chance(75) ? 0 : between(1, kFingers - 1); }

    eng::Vec2 nudge(eng::Vec2 p, int reach) {
        return clampToScreen({p.x + static_cast<float>(between(-reach, reach)),
                              p.y + static_cast<float>(between(-reach, reach))});
    }

    // --- inputs: written to the script, then given to the game -------------------

    void touchLine(const char* command, eng::Vec2 p, int f) {
        // Produces lines such as "down 120 340 0": command, x, y, finger.
        script_.line(std::string(command) + " " + formatCoord(p.x) + " " + formatCoord(p.y) + " " +
                     std::to_string(f));
    }

    // Script first, game second, checks last; the other inputs keep this order too. The arguments
    // of afterInput say how many frames the runner must have run and how many input events this
    // counts for, and checkClock fails if the frames do not match.
    void down(eng::Vec2 p, int f) {
        touchLine("down", p, f);
        runner_->down(p.x, p.y, f);
        afterInput(1, 1);
    }
    void move(eng::Vec2 p, int f) {
        touchLine("move", p, f);
        runner_->move(p.x, p.y, f);
        afterInput(1, 1);
    }
    void up(eng::Vec2 p, int f) {
        touchLine("up", p, f);
        runner_->up(p.x, p.y, f);
        afterInput(1, 1);
    }
    void cancel(eng::Vec2 p, int f) {
        touchLine("cancel", p, f);
        runner_->cancel(p.x, p.y, f);
        afterInput(1, 1);
    }
    // Counts as two events and takes two frames.
    void tap(eng::Vec2 p, int f) {
        touchLine("tap", p, f);
        runner_->tap(p.x, p.y, f);
        afterInput(2, 2);
    }
    // A drag of 10 steps counts as 12 events and 12 frames. The checks run only once, after the
    // whole drag.
    void drag(eng::Vec2 from, eng::Vec2 to, int steps, int f) {
        script_.line("drag " + formatCoord(from.x) + " " + formatCoord(from.y) + " " + formatCoord(to.x) +
                     " " + formatCoord(to.y) + " " + std::to_string(steps) + " " + std::to_string(f));
        runner_->drag(from.x, from.y, to.x, to.y, steps, f);
        afterInput(steps + 2, steps + 2);
    }
    // Passing time counts no input events, so it does not use up the budget that ends the run.
    void frames(int n) {
        script_.line("frames " + std::to_string(n));
        runner_->frames(n);
        afterInput(n, 0);
    }
    void background() {
        script_.line("background");
        runner_->background();
        afterInput(0, 1);
    }
    void foreground() {
        script_.line("foreground");
        runner_->foreground();
        afterInput(0, 1);
    }

    // --- gestures ----------------------------------------------------------------

    void playOne() {
        const eng::Director& d = eng::director();
        // While a scene fades or loads, touches have little to act on, so 70 percent of the turns
        // just let 20 to 120 frames pass. The other turns go on to the normal roll and so test
        // input during the transition.
        const bool waiting = d.isFading() || std::strcmp(classOf(d.getRunningScene()), "LoadingScreen") == 0;
        if (waiting && chance(70)) {
            frames(between(20, 120));
            return;
        }
        // The limits are cumulative, so each share is the difference from the limit before: 34
        // percent aimed taps, 6 random taps, 12 drags, 12 scribbles, 8 with several fingers, 4
        // stray touches, 3 trips to the background, 3 uses of the toolbar and 18 pauses. A new
        // gesture must take its share from one of these.
        const int roll = below(100);
        if (roll < 34) {
            tapTarget();
        } else if (roll < 40) {
            tap(anywhere(), finger());
        } else if (roll < 52) {
            dragOnce();
        } else if (roll < 64) {
            scribble();
        } else if (roll < 72) {
            severalFingers();
        } else if (roll < 76) {
            strayTouch();
        } else if (roll < 79) {
            tripToBackground();
        } else if (roll < 82) {
            useToolbar();
        } else {
            // Mostly short pauses of up to 20 frames, and one in five lasts half a second to three
            // seconds so that longer animations can play out.
            frames(chance(80) ? between(1, 20) : between(30, 180));
        }
    }

    void tapTarget() {
        const int f = finger();
        tap(aim(), f);
    }

    // Both ends come from the same survey, as no input happens between the two choices.
    void dragOnce() {
        const eng::Vec2 from = aim();
        const eng::Vec2 to = chance(50) ? aim() : anywhere();
        drag(from, to, between(1, 40), finger());
    }

    // A tool picked up and rubbed around, then let go, cancelled or left held.
    void scribble() {
        const int f = finger();
        eng::Vec2 p = aim();
        down(p, f);
        // Chosen after the finger goes down, so it can land on a target that the touch itself
        // brought up.
        const eng::Vec2 goal = chance(50) ? aim() : anywhere();
        const int moves = between(3, 60);
        // Stops early once the event budget is spent, as one scribble could otherwise add up to 60
        // more moves.
        for (int i = 0; i < moves && report_.events < config_.events; ++i) {
            // Two moves in five cover a quarter of the way to the goal with up to 10 units of
            // jitter: from x = 100 towards 500 the next x is 190 to 210. The others wander up to
            // 60 units in any direction.
            p = chance(40) ? nudge({p.x + (goal.x - p.x) / 4, p.y + (goal.y - p.y) / 4}, 10) : nudge(p, 60);
            move(p, f);
            // Now and then the application is suspended in mid-gesture, with the finger still
            // down.
            if (chance(1)) tripToBackground();
        }
        // 80 percent lift, 12 cancel and the remaining 8 send nothing, so the finger stays down
        // into the gestures that follow.
        const int end = below(100);
        if (end < 80) {
            up(p, f);
        } else if (end < 92) {
            cancel(p, f);
        }
    }

    // Two to five fingers down at once, moving in turn, lifted in any order.
    void severalFingers() {
        // Must list all ids below kFingers: the resize below only shortens the list, and a longer
        // one would be filled up with zeros, repeating finger 0.
        std::vector<int> ids = {0, 1, 2, 3, 4};
        std::shuffle(ids.begin(), ids.end(), rng_);
        ids.resize(static_cast<size_t>(between(2, kFingers)));
        std::vector<eng::Vec2> at;
        for (int id : ids) {
            // Each finger aims afresh, because the touch before it has already run a frame and
            // renewed targets_.
            at.push_back(aim());
            down(at.back(), id);
        }
        const int rounds = between(2, 40);
        for (int i = 0; i < rounds && report_.events < config_.events; ++i) {
            const size_t k = static_cast<size_t>(below(static_cast<int>(ids.size())));
            at[k] = nudge(at[k], 50);
            if (chance(3)) {
                down(at[k], ids[k]);  // the same finger again without lifting
            } else {
                move(at[k], ids[k]);
            }
        }
        // A shuffled list of indices keeps every finger paired with its own position while the
        // lifting order changes.
        std::vector<size_t> order(ids.size());
        for (size_t i = 0; i < order.size(); ++i) order[i] = i;
        std::shuffle(order.begin(), order.end(), rng_);
        for (size_t k : order) {
            // 75 percent lift, 20 cancel and 5 are left held.
            const int end = below(100);
            if (end < 75) {
                up(at[k], ids[k]);
            } else if (end < 95) {
                cancel(at[k], ids[k]);
            }
        }
    }

    // What a platform may send out of turn: a move, end or cancel for a finger
    // that may not be down.
    void strayTouch() {
        // No record is kept of which fingers are down, so the same call may hit a finger still
        // held by an earlier gesture or one that was never pressed.
        const int f = below(kFingers);
        const eng::Vec2 p = chance(50) ? aim() : anywhere();
        switch (below(3)) {
            case 0:
                move(p, f);
                break;
            case 1:
                up(p, f);
                break;
            default:
                cancel(p, f);
                break;
        }
    }

    void tripToBackground() {
        // Ends in the foreground again, so the next gesture starts with the frame loop running.
        // The frames and taps in between are expected to advance the game by nothing, as
        // afterInput adds no expected frames in the background.
        background();
        if (chance(30)) tap(aim(), finger());  // dropped: there is no screen
        if (chance(50)) frames(between(1, 120));
        // Sometimes the notice to go to the background arrives a second time without a return in
        // between.
        if (chance(20)) background();
        foreground();
    }

    // Unfold the toolbar, let it open, and press reset, home or sound.
    void useToolbar() {
        const Target* menu = targetNamed("menuItem");
        if (!menu) {
            tapTarget();
            return;
        }
        // The point is worked out before the tap starts, so menu is no longer needed when the
        // tap's checks rebuild targets_.
        tap(inside(*menu), finger());
        frames(between(30, 45));
        // Reset and home get 40 percent each and sound 20. The item is looked up only now, after
        // the frames above have refreshed targets_; if it is not on screen, the gesture ends here.
        const int r = below(10);
        const char* pick = r < 4 ? "resetItem" : r < 8 ? "homeItem" : "soundItem";
        if (const Target* item = targetNamed(pick)) tap(inside(*item), finger());
    }

    // --- checks after every input ---------------------------------------------

    void afterInput(int framesRun, int events) {
        // The checks depend on this order. The counters come first because checkClock and the
        // failure messages use them, checkClock sets gameDelta_ for checkScenes, and checkFields
        // sets spaFields_ for checkAudio. MUSIC is remembered last, so the next call can compare
        // it with its value before that input.
        if (!runner_->inBackground()) expectedFrames_ += framesRun;
        report_.events += events;
        checkEvents();
        checkClock();
        checkScenes();
        checkGlobals();
        checkFields();
        checkAudio();
        surveyNodes();
        sampleMemory();
        // Compares quotients, not remainders, as one input can add many events. With a step of
        // 1000, going from 998 to 1003 changes the quotient from 0 to 1 and prints one line.
        if (config_.progressEvery > 0 && report_.events / config_.progressEvery != lastProgress_) {
            lastProgress_ = report_.events / config_.progressEvery;
            std::fprintf(stderr, "monkey: %ld events, %.0f s game time, rss %ld kB, scene %s\n",
                         report_.events, eng::director().gameTime(), residentKb(),
                         classOf(eng::director().getRunningScene()));
        }
        musicBefore_ = MUSIC;
    }

    // Adds the event and frame number, which show where in the replay the rule broke.
    [[noreturn]] void fail(const std::string& what) {
        throw Violation(what + " (after input event " + std::to_string(report_.events) + ", frame " +
                        std::to_string(eng::director().frameCount()) + ")");
    }

    // The message is built by the caller even when the check passes, so whatever it reads must be
    // valid in both cases. Null tests therefore need a require of their own before the ones that
    // use the pointer.
    void require(bool ok, const std::string& what) {
        if (!ok) fail(what);
    }

    // Both limits are allowed values. A field the layer does not report fails as well, through
    // FieldMap.
    void inRange(const FieldMap& f, const char* name, int lo, int hi) {
        const int v = f[name];
        if (v < lo || v > hi) {
            fail(std::string(name) + " is " + std::to_string(v) + ", outside " + std::to_string(lo) + ".." +
                 std::to_string(hi));
        }
    }

    // The event history since the last input; cleared afterwards so a long run
    // keeps no history (the dump's events list is not part of any check).
    void checkEvents() {
        eng::EventLog& log = eng::events();
        for (const eng::Event& e : log.events()) {
            if (e.kind == "effect") {
                // The input may itself have switched the sound on or off, and the log does not
                // tell which came first. An effect therefore passes if sound was on either before
                // or after the input.
                require(musicBefore_ == 1 || MUSIC == 1,
                        "a sound effect started while sound was off: " + e.extra);
                require(!member(e.extra, "file").empty(), "a sound effect without a file");
            } else if (e.kind == "scene") {
                const std::string to = member(e.extra, "to");
                require(knownClass(to), "a scene change to an unknown class: " + e.extra);
                // These counts go into the summary and also decide in warm when the memory
                // baseline is settled.
                ++report_.sceneVisits[to];
            }
        }
        // Left in place, old entries would count their scene visits again after the next input and
        // be judged against a newer value of MUSIC.
        log.clear();
    }

    // Every frame the runner ran advanced the game by one frame interval, and the
    // frame loop runs exactly while the application is in the foreground.
    void checkClock() {
        const eng::Director& d = eng::director();
        require(d.frameCount() == lastFrame_ + expectedFrames_,
                "the frame count is " + std::to_string(d.frameCount()) + ", expected " +
                    std::to_string(lastFrame_ + expectedFrames_));
        const double expectedTime = lastTime_ + static_cast<double>(expectedFrames_) * kFrame;
        // The tolerance grows with the clock, to about a millisecond after 1000 s, which is still
        // far below one frame of 16.7 ms. Rounding errors do not add up over the run, since the
        // comparison starts from the clock read after the previous input.
        require(std::fabs(d.gameTime() - expectedTime) < 1e-6 * (1 + expectedTime),
                "the game clock is off its frames");
        require(d.isAnimating() == !runner_->inBackground(),
                runner_->inBackground() ? "the frame loop runs in the background"
                                        : "the frame loop is stopped in the foreground");
        // Must be taken before lastTime_ moves on; checkScenes uses it to age a fade and a loading
        // screen.
        gameDelta_ = d.gameTime() - lastTime_;
        lastFrame_ = d.frameCount();
        lastTime_ = d.gameTime();
        expectedFrames_ = 0;
    }

    void checkScenes() {
        const eng::Director& d = eng::director();
        eng::Scene* running = d.getRunningScene();
        // The checks after this one, here and in later methods, use the running scene without
        // testing it again.
        require(running != nullptr, "no scene is running");
        require(running->isRunning(), "the running scene is not running");
        const std::string name = classOf(running);
        require(knownClass(name), "the running scene's layer is '" + name + "'");
        eng::Scene* next = d.getNextScene();
        if (next) {
            require(next != running, "a scene fades into itself");
            require(next->isRunning(), "the incoming scene does not run during its fade");
            require(knownClass(classOf(next)),
                    std::string("the incoming scene's layer is '") + classOf(next) + "'");
            const float duration = d.fadeDuration();
            require(std::fabs(duration - 1.0f) < 1e-4f || std::fabs(duration - 1.5f) < 1e-4f,
                    "a fade of " + std::to_string(duration) + " s");
            // For a fade already seen, the time is added up here from the game clock, so a fade
            // that stalls is noticed even if the director's own figure stands still. A new fade
            // starts from the time the director gives.
            fadeTime_ = next == fading_ ? fadeTime_ + gameDelta_ : d.fadeElapsed();
            // Two frames of slack, so a fade of 1.5 s may be seen for up to about 1.533 s.
            require(fadeTime_ <= duration + 2 * kFrame + 1e-6, "a fade to " + std::string(classOf(next)) +
                                                                   " has run for " +
                                                                   std::to_string(fadeTime_) + " s");
        }
        fading_ = next;
        trackLoadingScreen(running, next);
    }

    // A loading screen hands over 10.1 s after it starts running (the start of
    // the fade that brings it in).
    void trackLoadingScreen(eng::Scene* running, eng::Scene* next) {
        const eng::Director& d = eng::director();
        // The screen is followed while it fades in and while it runs alone. Once another scene
        // fades in over it, it has handed over, and loading stays null so that its age is
        // forgotten.
        eng::Scene* loading = nullptr;
        if (next && std::strcmp(classOf(next), "LoadingScreen") == 0) {
            loading = next;
        } else if (!next && std::strcmp(classOf(running), "LoadingScreen") == 0) {
            loading = running;
        }
        if (!loading) {
            loading_ = nullptr;
            return;
        }
        if (loading != loading_) {
            loading_ = loading;
            // First seen fading in, or already in charge: at launch, or when the
            // whole fade in fell within one input (then at least that input's time).
            loadingAge_ = loading == next ? d.fadeElapsed() : gameDelta_;
        } else {
            loadingAge_ += gameDelta_;
        }
        // The limit is 10.1 s plus three frames, 10.15 s in all.
        require(loadingAge_ <= kLoadingHandOver + 3 * kFrame + 1e-6,
                "the loading screen has not handed over after " + std::to_string(loadingAge_) + " s");
    }

    // A choice global holds 0 (nothing chosen yet) or the number of an item of
    // its makeup drawer.
    void checkGlobals() {
        static const std::map<std::string, int> kItems = {
            {"FLAG_EYES", 9},  {"FLAG_EYELINER", 6},   {"FLAG_EYEBROW", 4}, {"FLAG_BLUSH", 10},
            {"FLAG_LIPS", 16}, {"FLAG_EYESHADOW", 10}, {"FLAG_HAIR", 10},   {"FLAG_EARING", 10}};
        require(MUSIC == 0 || MUSIC == 1, "MUSIC is " + std::to_string(MUSIC));
        require(levelNo >= 0 && levelNo <= 2, "levelNo is " + std::to_string(levelNo));
        // Walks the game's own table of globals; those without an entry in kItems are passed over.
        for (const game::GlobalRef* g = game::globalsBegin(); g != game::globalsEnd(); ++g) {
            auto items = kItems.find(g->name);
            if (items == kItems.end()) continue;
            require(*g->value >= 0 && *g->value <= items->second,
                    std::string(g->name) + " is " + std::to_string(*g->value));
        }
    }

    // All drawers closed is fine too. The names are gathered so that a failure tells which drawers
    // were open together.
    void requireOneOpen(const FieldMap& f, std::initializer_list<const char*> flags) {
        int open = 0;
        std::string names;
        for (const char* flag : flags) {
            const int v = f[flag];
            require(v == 0 || v == 1, std::string(flag) + " is " + std::to_string(v));
            if (v) {
                ++open;
                names += std::string(" ") + flag;
            }
        }
        require(open <= 1, "more than one drawer is open:" + names);
    }

    void checkFields() {
        eng::Layer* layer = runner_->runningLayer();
        require(layer != nullptr, "the running scene has no layer");
        FieldMap f;
        layer->describeFields(f);
        const std::string name = layer->className();
        if (name == "spa_view") {
            inRange(f, "phase", 1, 5);
            inRange(f, "phaseStep", 0, 4);
            inRange(f, "activeTool", 0, 16);
        } else if (name == "MakeUpScene") {
            requireOneOpen(f, {"lashesOpen", "eyelinerOpen", "eyebrowOpen", "blushOpen", "lipsOpen",
                               "shadowOpen", "hairOpen", "earringsOpen"});
            inRange(f, "toolPage", 1, 4);
            inRange(f, "toolPageIndex", 0, 3);
            // The page counts from 1 and the index from 0, so page 3 must go with index 2.
            require(f["toolPage"] == f["toolPageIndex"] + 1, "toolPage and toolPageIndex disagree");
            inRange(f, "scrollPage", 0, 2);
            inRange(f, "activeTool", 0, 5);
        } else if (name == "dressup_view") {
            requireOneOpen(
                f, {"dressOpen", "necklaceOpen", "braceletOpen", "glassesOpen", "bagOpen", "shoeOpen"});
            inRange(f, "scrollPage", 0, 2);
        } else if (name == "LoadingScreen") {
            inRange(f, "percentValue", 0, 99);
        }
        // Records the lowest and highest value seen for each field of any layer, under names such
        // as spa_view.phaseStep. The first sighting sets both ends, and later ones widen the
        // range.
        for (const auto& [field, value] : f.values()) {
            auto [it, fresh] = report_.fieldRanges.try_emplace(name + "." + field, value, value);
            it->second.first = std::min(it->second.first, value);
            it->second.second = std::max(it->second.second, value);
        }
        // Has to follow the loop above, because it moves the map away. In other scenes it becomes
        // empty, so checkAudio cannot accept a loop on the strength of old values.
        spaFields_ = name == "spa_view" ? std::move(f) : FieldMap();
    }

    // Looping sounds belong to a tool held in the spa scene; nothing else loops.
    void checkAudio() {
        const eng::Audio& audio = eng::audio();
        const eng::MusicState& music = audio.music();
        require(music.file.empty() || music.file == "BG.mp3", "the music is " + music.file);
        require(music.volume >= 0 && music.volume <= 1,
                "the music volume is " + std::to_string(music.volume));
        const std::string running = classOf(eng::director().getRunningScene());
        if (running == "MakeUpScene" || running == "dressup_view") {
            // An exact comparison, as only the values 1 and 0 are expected here. The other scenes
            // need only keep the volume between 0 and 1.
            require(music.volume == (MUSIC == 1 ? 1.0f : 0.0f), "the music volume is " +
                                                                    std::to_string(music.volume) +
                                                                    " with MUSIC " + std::to_string(MUSIC));
        }
        const std::vector<eng::PlayingEffect> playing = audio.playingEffects();
        report_.maxPlayingEffects = std::max(report_.maxPlayingEffects, static_cast<int>(playing.size()));
        require(static_cast<int>(playing.size()) <= config_.maxPlayingEffects,
                std::to_string(playing.size()) + " sound effects are playing at once");
        // The ids of loops that a playing flag in the spa scene vouches for. Outside that scene
        // the set stays empty, so any looping sound fails.
        std::set<unsigned> held;
        if (running == "spa_view") {
            static const char* const kSlots[][2] = {{"soapLoopId", "soapLoopPlaying"},
                                                    {"shower1LoopId", "shower1LoopPlaying"},
                                                    {"scrubberLoopId", "scrubberLoopPlaying"},
                                                    {"shower2LoopId", "shower2LoopPlaying"},
                                                    {"pinkBrushLoopId", "pinkBrushLoopPlaying"},
                                                    {"shower3LoopId", "shower3LoopPlaying"},
                                                    {"faceMaskBrushLoopId", "faceMaskBrushLoopPlaying"},
                                                    {"shower4LoopId", "shower4LoopPlaying"}};
            for (const auto& slot : kSlots) {
                if (spaFields_.has(slot[1]) && spaFields_[slot[1]] == 1) {
                    held.insert(static_cast<unsigned>(spaFields_[slot[0]]));
                }
            }
        }
        for (const eng::PlayingEffect& e : playing) {
            if (!e.loop) continue;
            require(held.count(e.id) != 0, "the looping sound " + e.file + " (id " + std::to_string(e.id) +
                                               ") plays with no tool holding it in " + running);
        }
    }

    // Walks the running scene (and the incoming one): counts what it holds and
    // collects the boxes the player may aim at next.
    void surveyNodes() {
        const eng::Director& d = eng::director();
        targets_.clear();
        opacities_.clear();
        SceneStats stats;
        // Only the running scene supplies targets and opacities. The incoming one is surveyed with
        // false, for its counts and sanity checks alone.
        if (eng::Scene* scene = d.getRunningScene()) survey(*scene, eng::Affine{}, stats, true);
        if (eng::Scene* next = d.getNextScene()) {
            SceneStats incoming;
            survey(*next, eng::Affine{}, incoming, false);
            // The larger of the two scenes counts, not their sum: 120 and 80 nodes are judged as
            // 120, so a fade does not need a higher limit.
            stats.nodes = std::max(stats.nodes, incoming.nodes);
            stats.emitters = std::max(stats.emitters, incoming.emitters);
            stats.particles = std::max(stats.particles, incoming.particles);
            stats.actions = std::max(stats.actions, incoming.actions);
            stats.mostActions = std::max(stats.mostActions, incoming.mostActions);
        }
        // Peaks are stored before their limits are tested, so the summary of a failed run shows
        // the value that broke the limit.
        report_.maxActions = std::max(report_.maxActions, stats.actions);
        report_.maxActionsPerNode = std::max(report_.maxActionsPerNode, stats.mostActions);
        require(stats.actions <= config_.maxActions, std::to_string(stats.actions) + " actions are running");
        require(stats.mostActions <= config_.maxActionsPerNode,
                "one node runs " + std::to_string(stats.mostActions) + " actions");
        report_.maxNodes = std::max(report_.maxNodes, stats.nodes);
        report_.maxEmitters = std::max(report_.maxEmitters, stats.emitters);
        report_.maxParticles = std::max(report_.maxParticles, stats.particles);
        require(stats.nodes <= config_.maxNodes, "the scene holds " + std::to_string(stats.nodes) + " nodes");
        require(stats.emitters <= config_.maxEmitters,
                "the scene holds " + std::to_string(stats.emitters) + " emitters");
        require(stats.particles <= config_.maxParticles,
                "the scene holds " + std::to_string(stats.particles) + " live particles");
        checkDimmedButtons();
    }

    void requireOpacity(const std::string& node, int expected, const std::string& why) {
        // A button missing from the running scene is accepted; only one that is there must show
        // the right opacity.
        auto it = opacities_.find(node);
        if (it == opacities_.end()) return;
        require(it->second == expected, node + " has opacity " + std::to_string(it->second) + " " + why +
                                            " (expected " + std::to_string(expected) + ")");
    }

    // Buttons that lead nowhere from here are dimmed, the others fully shown:
    // the spa's phase buttons at the first and last phase, the makeup tool
    // pages at the first and last page, the dress-up arrows at the ends of a
    // three-page drawer.
    void checkDimmedButtons() {
        // Relies on two earlier steps of afterInput: checkFields has made sure that the layer
        // exists, and the survey has just filled opacities_.
        eng::Layer* layer = runner_->runningLayer();
        FieldMap f;
        layer->describeFields(f);
        const std::string name = layer->className();
        if (name == "spa_view") {
            // At step 4 the forward button must have opacity 50 and the back button 255, at step 0
            // the other way round, and in between both must have 255.
            const int step = f["phaseStep"];
            const std::string at = "at phase step " + std::to_string(step);
            requireOpacity("phaseForwardButton", step == 4 ? 50 : 255, at);
            requireOpacity("phaseBackButton", step == 0 ? 50 : 255, at);
        } else if (name == "MakeUpScene") {
            const int page = f["toolPage"];
            const std::string at = "on tool page " + std::to_string(page);
            requireOpacity("toolsPrevButton", page == 1 ? 100 : 255, at);
            requireOpacity("toolsNextButton", page == 4 ? 100 : 255, at);
        } else if (name == "dressup_view" && (f["dressOpen"] || f["bagOpen"] || f["shoeOpen"])) {
            const int page = f["scrollPage"];
            const std::string at = "on drawer page " + std::to_string(page);
            requireOpacity("scrollDownButton", page == 2 ? 100 : 255, at);
            requireOpacity("scrollUpButton", page == 0 ? 100 : 255, at);
        }
    }

    // Visits a node before its children and carries the accumulated transform down the tree. Named
    // nodes share one entry in opacities_ for each name, so with duplicates the last one visited
    // counts.
    void survey(eng::Node& node, const eng::Affine& parentToWorld, SceneStats& stats, bool aimable) {
        ++stats.nodes;
        if (aimable && !node.getName().empty()) opacities_[node.getName()] = node.getOpacity();
        const int actions = node.getNumberOfRunningActions();
        stats.actions += actions;
        stats.mostActions = std::max(stats.mostActions, actions);
        requireSane(node);
        if (auto* emitter = dynamic_cast<eng::ParticleSystem*>(&node)) {
            ++stats.emitters;
            stats.particles += emitter->getParticleCount();
        }
        // Uses the parent's transform, because the bounding box is given in the parent's space;
        // the node's own transform is already part of it and applies only to the children below.
        if (aimable && node.hasSize()) addTarget(node, parentToWorld);
        const eng::Affine nodeToWorld = parentToWorld * node.nodeToParentTransform();
        for (eng::Node* child : node.getChildren()) survey(*child, nodeToWorld, stats, aimable);
    }

    void requireSane(const eng::Node& node) {
        // Tests for infinity as well as NaN. One such value would spread through the transforms to
        // the boxes of all the children.
        const bool finite = std::isfinite(node.getPositionX()) && std::isfinite(node.getPositionY()) &&
                            std::isfinite(node.getScaleX()) && std::isfinite(node.getScaleY()) &&
                            std::isfinite(node.getRotation());
        if (!finite)
            fail("the node '" + node.getName() + "' has a position, scale or rotation that is not a number");
        require(node.getOpacity() >= 0 && node.getOpacity() <= 255,
                "the node '" + node.getName() + "' has opacity " + std::to_string(node.getOpacity()));
    }

    void addTarget(eng::Node& node, const eng::Affine& parentToWorld) {
        const eng::Rect box = node.getBoundingBox();
        // All four corners are transformed, since under a rotated parent any of them can become
        // the outermost one. The loop below then takes the upright box around them.
        const eng::Vec2 corners[] = {
            parentToWorld.apply({box.minX(), box.minY()}), parentToWorld.apply({box.maxX(), box.minY()}),
            parentToWorld.apply({box.minX(), box.maxY()}), parentToWorld.apply({box.maxX(), box.maxY()})};
        Target t{corners[0].x, corners[0].y, corners[0].x, corners[0].y, 0, node.getName()};
        for (const eng::Vec2& c : corners) {
            t.minX = std::min(t.minX, c.x);
            t.minY = std::min(t.minY, c.y);
            t.maxX = std::max(t.maxX, c.x);
            t.maxY = std::max(t.maxY, c.y);
        }
        t.minX = std::max(t.minX, 0.0f);
        t.minY = std::max(t.minY, 0.0f);
        t.maxX = std::min(t.maxX, kDesignWidth - 1);
        t.maxY = std::min(t.maxY, kDesignHeight - 1);
        // The clipping turns a box beyond the edge inside out, and this test drops it as well: one
        // from x = 800 to 900 becomes 800 to 767, a width of -33.
        if (t.maxX - t.minX < 2 || t.maxY - t.minY < 2) return;  // off the screen or too thin to aim at
        // Comes after the clipping, so the size test in weightOf judges the part that is on
        // screen.
        t.weight = weightOf(node, t);
        if (t.weight > 0) targets_.push_back(std::move(t));
    }

    // --- memory ----------------------------------------------------------------

    bool memoryChecked() const {
#ifdef GLIMMER_MONKEY_ASAN
        return false;  // the sanitizer's quarantine grows by design; its leak check stands in
#else
        return config_.checkMemory;
#endif
    }

    // Warm once the planned share of the run is over and every scene has been
    // built twice (its pictures and sounds are cached by then).
    bool warm() const {
        // A tenth of the run but at least 2000 events: 50000 events give 5000, and 10000 give
        // 2000. A warmupEvents above 0 replaces this figure.
        const long planned =
            config_.warmupEvents > 0 ? config_.warmupEvents : std::max(2000L, config_.events / 10);
        if (report_.events < planned) return false;
        // One scene built fewer than twice is enough to hold the warm-up open, and until it ends
        // sampleMemory makes no comparison.
        for (const char* scene : kSceneClasses) {
            auto it = report_.sceneVisits.find(scene);
            if (it == report_.sceneVisits.end() || it->second < 2) return false;
        }
        return true;
    }

    void sampleMemory() {
        if (report_.events < nextMemorySample_) return;
        // Counted from the current event, so samples are at least 1000 events apart even after a
        // long gesture.
        nextMemorySample_ = report_.events + 1000;
        const long rss = residentKb();
        report_.rssPeakKb = std::max(report_.rssPeakKb, rss);
        report_.rssEndKb = rss;
        // Until warm, each sample can raise the baseline, including the one at which the warm-up
        // ends. Growth is therefore first tested at the sample after that.
        if (!warmedUp_) {
            warmedUp_ = warm();
            report_.rssWarmKb = std::max(report_.rssWarmKb, rss);
            return;
        }
        // The figures above are recorded even when the check is off, as the summary prints them
        // either way.
        if (memoryChecked()) {
            require(rss <= report_.rssWarmKb + config_.memoryGrowthLimitKb,
                    "memory grew from " + std::to_string(report_.rssWarmKb) + " kB after warm-up to " +
                        std::to_string(rss) + " kB");
        }
    }

    void finalMemoryCheck() {
        // Makes a sample due at once, so the end of the run is measured even if the last sample
        // was less than 1000 events ago.
        nextMemorySample_ = 0;
        sampleMemory();
    }

    const Config& config_;
    // Filled in as the run goes on, so the report still holds the figures reached when a check
    // throws.
    Report& report_;
    std::mt19937 rng_;
    ScriptFile script_;
    std::unique_ptr<headless::Runner> runner_;
    // Boxes as of the last input, rebuilt by surveyNodes.
    std::vector<Target> targets_;
    std::map<std::string, int> opacities_;  // named nodes of the running scene
    FieldMap spaFields_;
    int64_t lastFrame_ = 0;
    double lastTime_ = 0, gameDelta_ = 0;
    // Frames run since checkClock last compared the counter, which resets it to 0.
    int expectedFrames_ = 0;
    int musicBefore_ = 1;
    // The incoming scene at the last check, kept only to compare addresses. It may be gone by now,
    // so it must not be dereferenced; the same goes for loading_.
    eng::Scene* fading_ = nullptr;
    double fadeTime_ = 0;
    eng::Scene* loading_ = nullptr;
    double loadingAge_ = 0;
    long nextMemorySample_ = 0;
    bool warmedUp_ = false;
    long lastProgress_ = 0;
};

}  // namespace

std::string Report::summary() const {
    std::ostringstream s;
    s << (ok ? "passed" : "FAILED") << ": seed " << seed << ", " << events << " input events, " << commands
      << " script commands, " << frames << " frames (" << static_cast<long>(gameSeconds)
      << " s of game time)";
    s << "; scenes entered:";
    for (const auto& [name, count] : sceneVisits) s << ' ' << name << '=' << count;
    s << "; peaks: " << maxNodes << " nodes, " << maxEmitters << " emitters, " << maxParticles
      << " particles, " << maxPlayingEffects << " sounds, " << maxActions << " actions (" << maxActionsPerNode
      << " on one node)";
    s << "; rss " << rssWarmKb << " kB after warm-up, " << rssEndKb << " kB at the end, " << rssPeakKb
      << " kB peak" << (memoryChecked ? "" : " (not checked)");
    s << "\n  fields reached:";
    for (const auto& [field, range] : fieldRanges) {
        // Fields that kept a single value for the whole run are left out, so the list shows which
        // parts of the game the player actually got moving.
        if (range.first != range.second) s << ' ' << field << '=' << range.first << ".." << range.second;
    }
    if (!ok) s << "\n  broken: " << failure << "\n  replay script: " << script;
    return s.str();
}

// Carries out one run and returns its report, turning exceptions thrown during play into a failed
// report. It replaces the process-wide ad backend and signal handlers while it works, so two runs
// must not overlap in one process.
Report run(const Config& config) {
    Report report;
    report.seed = config.seed;
    report.script = config.script.empty() ? defaultScriptPath(config.seed) : config.script;
    ads::AdBridge::setBackend(std::make_unique<SilentAds>());
    bool failed = false;
    // Copied out of the driver because the failure message below is printed after the driver is
    // gone.
    std::string replay;
    {
        Driver driver(config, report);
        replay = driver.replayCommand();
        // Declared after the driver, so it is destroyed first, yet it still covers driver.finish,
        // where the game is taken down.
        CrashNote note(config.seed, replay);
        try {
            driver.run();
        } catch (const std::exception& e) {
            failed = true;
            report.ok = false;
            report.failure = e.what();
        }
        // Called on both paths, as it closes the script, fills in the totals and destroys the
        // runner.
        driver.finish(failed);
    }
    // Only after the block above, when the game has been torn down, is the silent backend taken
    // away.
    ads::AdBridge::setBackend(nullptr);
    if (failed) {
        std::fprintf(stderr, "monkey: FAILED with seed %u: %s\nmonkey: replay: %s\n", config.seed,
                     report.failure.c_str(), replay.c_str());
    } else if (!config.keepScript) {
        // With an error code, a script that cannot be deleted does not turn a passed run into an
        // exception. Scripts of failed runs are kept whatever keepScript says.
        std::error_code ignored;
        std::filesystem::remove(report.script, ignored);
    }
    return report;
}

}  // namespace monkey
