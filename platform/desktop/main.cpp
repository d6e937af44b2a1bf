// The glimmer executable: the game in a desktop window, or a headless run
// driven by a script.
#include <SDL.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <iostream>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "platform/ads/ad_bridge.h"
#include "platform/desktop/input_recorder.h"
#include "platform/engine/engine.h"
#include "platform/headless/app_lifecycle.h"
#include "platform/headless/runner.h"
#include "platform/sdl/sdl_audio_device.h"
#include "platform/sdl/sdl_media_decoder.h"
#include "platform/sdl/sdl_render_device.h"
#include "platform/sdl/sdl_window_view.h"

namespace {

// Used by a window run without --window, and repeated by hand in kHelp. A headless run without
// --window keeps the defaults of headless::Options instead.
constexpr int kDefaultWidth = 768, kDefaultHeight = 1024;
// In seconds: after a 3 s stall the game advances by 0.25 s and the rest is dropped.
constexpr double kLongestFrame = 0.25;  // a stall (window dragged, debugger) is not replayed at once

const char kHelp[] =
    "Usage: glimmer [options]\n"
    "\n"
    "Without --headless the game opens in a window.\n"
    "\n"
    "Options:\n"
    "  --help             show this text and exit\n"
    "  --headless         run without a window or sound card, driven by a script\n"
    "  --script FILE      the script of a headless run; '-' or none reads standard input\n"
    "  --seed N           seed of every random choice in a headless run (default 1)\n"
    "  --window WxH       the window (or simulated screen) size in pixels (default 768x1024)\n"
    "  --assets DIR       the packaged assets (default: $GLIMMER_ASSETS, else the built ones)\n"
    "  --strict-assets    end with exit code 3 when an asset cannot be loaded\n"
    "  --record FILE      in the window: write the player's input to FILE as a headless script\n"
    "                     that replays the session (with --seed, its seed), and the final\n"
    "                     state to FILE.state.json\n"
    "  --stats            after a headless run, print frames, game and wall seconds, CPU\n"
    "                     milliseconds per frame and peak memory on standard error\n"
    "\n"
    "Exit codes: 0 done, 1 failure, 2 malformed script, 3 missing asset (strict).\n";

// The optional fields keep "not given" apart from any value, which the checks at the end of
// parseCommandLine rely on: an explicit --seed 1 differs from no seed. An empty assets string
// means the default folder in a window run.
struct CommandLine {
    bool help = false;
    bool headless = false;
    std::optional<std::string> script;
    std::optional<uint32_t> seed;
    std::optional<std::pair<int, int>> window;
    std::string assets;
    bool strictAssets = false;
    bool stats = false;
    std::optional<std::string> record;
};

// Accepts the text only if the number uses all of it: "12a" stops at the a and fails, as do an
// empty text, a leading blank or plus sign, and a value too large for T. Since "12a" still stores
// 12, *out counts only when the result is true.
template <class T>
bool parseWhole(const std::string& text, T* out) {
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), *out);
    return ec == std::errc() && end == text.data() + text.size();
}

bool parseWindowSize(const std::string& text, std::pair<int, int>* out) {
    // Splits at the first x, so "768x1024" gives 768 and 1024, while "8x9x1" leaves "9x1" for the
    // height and fails.
    const size_t x = text.find('x');
    if (x == std::string::npos) return false;
    int w = 0, h = 0;
    if (!parseWhole(text.substr(0, x), &w) || !parseWhole(text.substr(x + 1), &h)) return false;
    // Both sides must lie between 1 and 16384. *out is written only after this check, so a
    // rejected size leaves it untouched.
    if (w <= 0 || h <= 0 || w > 16384 || h > 16384) return false;
    *out = {w, h};
    return true;
}

// Applies one option that takes a value; false with *error on a bad value.
bool applyValue(const std::string& name, const std::string& value, CommandLine* cl, std::string* error) {
    if (name == "--script") {
        cl->script = value;
    } else if (name == "--assets") {
        cl->assets = value;
    } else if (name == "--record") {
        cl->record = value;
    } else if (name == "--seed") {
        uint32_t seed = 0;
        if (!parseWhole(value, &seed)) {
            *error = "--seed wants a whole number from 0 to 4294967295, got '" + value + "'";
            return false;
        }
        cl->seed = seed;
    } else if (name == "--window") {
        std::pair<int, int> size;
        if (!parseWindowSize(value, &size)) {
            *error = "--window wants WxH in pixels (e.g. 768x1024), got '" + value + "'";
            return false;
        }
        cl->window = size;
    }
    // A name without a branch above also ends here as a success. parseCommandLine passes only
    // names from its kValued list, so an option added to that list needs a branch here too.
    return true;
}

// Reads the arguments from left to right and stops at the first error, which may leave *cl partly
// filled. A repeated option overwrites the earlier one. Rules about combinations wait until the
// loop is over, so the order of the options does not matter.
bool parseCommandLine(int argc, char** argv, CommandLine* cl, std::string* error) {
    static const std::vector<std::string> kValued = {"--script", "--seed", "--window", "--assets",
                                                     "--record"};
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            cl->help = true;
            continue;
        }
        if (arg == "--headless") {
            cl->headless = true;
            continue;
        }
        if (arg == "--strict-assets") {
            cl->strictAssets = true;
            continue;
        }
        if (arg == "--stats") {
            cl->stats = true;
            continue;
        }
        std::string value;
        bool inline_ = false;
        // Splits at the first equals sign, so --assets=a=b gives the value "a=b". A flag written
        // with a value, such as --stats=1, has matched none of the comparisons above and is
        // refused below as unknown.
        if (const size_t eq = arg.find('='); eq != std::string::npos && arg.rfind("--", 0) == 0) {
            value = arg.substr(eq + 1);
            arg = arg.substr(0, eq);
            // Remembers that a value was written even if it is empty: "--script=" must not swallow
            // the next argument.
            inline_ = true;
        }
        if (std::find(kValued.begin(), kValued.end(), arg) == kValued.end()) {
            *error = "unknown option '" + std::string(argv[i]) + "' (see --help)";
            return false;
        }
        if (!inline_) {
            if (i + 1 >= argc) {
                *error = arg + " needs a value (see --help)";
                return false;
            }
            // The next argument is taken whatever it looks like, so a lone "-" works as a script
            // name. The increment keeps the loop from reading it again as an option.
            value = argv[++i];
        }
        if (!applyValue(arg, value, cl, error)) return false;
    }
    if (cl->headless && cl->record) {
        *error = "--record records a window session; a headless run has its script already";
        return false;
    }
    // A window run takes a seed only together with --record, where it goes to the recorder; a
    // script and the statistics belong to headless runs alone.
    if (!cl->headless && (cl->script || (cl->seed && !cl->record) || cl->stats)) {
        *error = std::string(cl->script ? "--script" : cl->seed ? "--seed" : "--stats") + " needs --headless";
        return false;
    }
    return true;
}

void printError(const std::string& line) { std::fprintf(stderr, "glimmer: %s\n", line.c_str()); }

// --- headless ----------------------------------------------------------------

// A headless run reaches no ad network: the calls are in the dump's events, and
// standard error keeps to diagnostics.
class NoAdNetwork : public ads::AdBackend {
public:
    void showBanner(int) override {}
    void hideBanner() override {}
    void showAdMobInterstitial() override {}
    void showChartboostInterstitial() override {}
};

// Adds up the CPU time of all the process's threads, so it can grow faster than the wall clock.
// Only the difference of two readings is used.
double processCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// The process's peak resident set (VmHWM), in MiB; 0 where /proc is missing.
double peakResidentMiB() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        // The kernel gives the figure in kB after the six characters of the label, and strtod
        // skips the blanks: "VmHWM: 20480 kB" becomes 20.0. If the file cannot be opened, the loop
        // ends at once and the result is 0.
        if (line.rfind("VmHWM:", 0) == 0) return std::strtod(line.c_str() + 6, nullptr) / 1024.0;
    }
    return 0;
}

// What a headless run cost: measured from before the launch to the end of the script.
class RunStats {
public:
    RunStats() : wallStart_(std::chrono::steady_clock::now()), cpuStart_(processCpuSeconds()) {}
    void print() const {
        // The frame count and game time come from the director, so print must run before anything
        // resets it.
        const eng::Director& director = eng::Director::instance();
        const double wall =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart_).count();
        const double cpu = processCpuSeconds() - cpuStart_;
        const int64_t frames = director.frameCount();
        // A script may run no frame at all, hence the guard against dividing by zero. Otherwise
        // 0.6 s of CPU over 300 frames gives 2 ms per frame.
        const double cpuPerFrame = frames > 0 ? cpu * 1000 / static_cast<double>(frames) : 0;
        std::fprintf(stderr,
                     "stats: frames %lld, game %.3f s, wall %.3f s, cpu %.4f ms/frame, "
                     "%.0f frames/s, peak rss %.1f MiB\n",
                     static_cast<long long>(frames), director.gameTime(), wall, cpuPerFrame,
                     wall > 0 ? static_cast<double>(frames) / wall : 0.0, peakResidentMiB());
    }

private:
    std::chrono::steady_clock::time_point wallStart_;
    double cpuStart_;
};

// Reports two kinds of failure. A script that cannot be opened returns false without touching
// *malformed, so the caller must set that to false beforehand; a script that does not parse
// returns false with *malformed true. runHeadless picks its exit code, 1 or 2, by this.
bool readScript(const std::string& source, std::vector<headless::Command>* commands, std::string* error,
                bool* malformed) {
    std::ifstream file;
    std::istream* in = &std::cin;
    if (source != "-") {
        file.open(source);
        if (!file) {
            *error = "cannot read script " + source;
            return false;
        }
        in = &file;
    }
    *malformed = !headless::parseScript(*in, commands, error);
    return !*malformed;
}

int runHeadless(const CommandLine& cl) {
    std::vector<headless::Command> commands;
    std::string error;
    bool malformed = false;
    // The whole script is read and parsed before the runner exists, so a malformed line ends the
    // run before any of the game has started. With standard input this waits for its end.
    if (!readScript(cl.script.value_or("-"), &commands, &error, &malformed)) {
        if (malformed) {
            std::fprintf(stderr, "%s\n", error.c_str());
            return 2;
        }
        printError(error);
        return 1;
    }
    headless::Options options;
    options.assetsDir = cl.assets;
    options.strictAssets = cl.strictAssets;
    // A fixed default rather than the clock, so that two runs of the same script get the same
    // seed.
    options.seed = cl.seed.value_or(1);
    if (cl.window) std::tie(options.windowWidth, options.windowHeight) = *cl.window;
    // Installed before the runner is built, so that ad calls made while the game launches stay off
    // standard error too.
    ads::AdBridge::setBackend(std::make_unique<NoAdNetwork>());
    try {
        // Made before the runner so that the runner's construction counts in the figures. They are
        // printed while the runner is still alive, also after a script that ended with a non-zero
        // code, but not after an exception.
        const RunStats stats;
        headless::Runner runner(options);
        const int code = headless::runCommands(runner, commands, &error);
        if (code != 0) printError(error);
        if (cl.stats) stats.print();
        return code;
    } catch (const std::exception& e) {
        printError(e.what());
        return 1;
    }
}

// --- window ------------------------------------------------------------------

// Feeds SDL's input and window events to the engine as a device's platform would.
class WindowInput {
public:
    // Neither argument is owned, and both must outlive this object. The recorder is null when the
    // session is not recorded.
    WindowInput(const sdl::SdlWindowView& view, desktop::InputRecorder* recorder)
        : view_(view), recorder_(recorder) {}

    bool quit() const { return quit_; }
    bool inBackground() const { return background_; }

    void handle(const SDL_Event& e) {
        switch (e.type) {
            case SDL_QUIT:
                quit_ = true;
                break;
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP:
            case SDL_MOUSEMOTION:
                handleMouse(e);
                break;
            case SDL_FINGERDOWN:
            case SDL_FINGERMOTION:
            case SDL_FINGERUP:
                handleFinger(e.tfinger);
                break;
            case SDL_WINDOWEVENT:
                handleWindow(e.window);
                break;
            case SDL_APP_WILLENTERBACKGROUND:
                toBackground();
                break;
            case SDL_APP_DIDENTERFOREGROUND:
                toForeground();
                break;
            default:
                break;
        }
    }

private:
    // The way out for every touch: it goes either to the recorder or straight to the director, not
    // to both, or a recorded session could see it twice.
    void queue(eng::TouchPhase phase, int id, float x, float y) {
        if (recorder_) {
            recorder_->touch(phase, id, {x, y});
        } else {
            eng::Director::instance().queueTouch(phase, id, {x, y});
        }
    }

    void handleMouse(const SDL_Event& e) {
        if (background_) return;
        if (e.type == SDL_MOUSEMOTION) {
            // Movement counts only while the left button is held, since a touch has no hovering.
            // Mouse events that SDL derives from a finger are skipped because handleFinger already
            // reports that finger.
            if (e.motion.which == SDL_TOUCH_MOUSEID || !mouseDown_) return;
            mouse_ = {static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)};
            queue(eng::TouchPhase::Moved, 0, mouse_.x, mouse_.y);
            return;
        }
        if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) return;
        mouse_ = {static_cast<float>(e.button.x), static_cast<float>(e.button.y)};
        const bool down = e.type == SDL_MOUSEBUTTONDOWN;
        // Keeps Began and Ended strictly in turn. If focus is lost with the button held, the touch
        // is cancelled and mouseDown_ cleared; the release that arrives later finds false equal to
        // false and is dropped.
        if (down == mouseDown_) return;
        mouseDown_ = down;
        queue(down ? eng::TouchPhase::Began : eng::TouchPhase::Ended, 0, mouse_.x, mouse_.y);
    }

    void handleFinger(const SDL_TouchFingerEvent& f) {
        if (background_) return;
        const eng::Size frame = view_.frameSize();
        // SDL gives finger positions as fractions of the window, so 0.5 across a frame 768 wide
        // becomes pixel 384.
        const eng::Vec2 pixel{f.x * frame.width, f.y * frame.height};
        const bool began = f.type == SDL_FINGERDOWN;
        auto it = fingers_.find(f.fingerId);
        if (began && it != fingers_.end()) return;
        // A finger held while the window went to the background was cancelled and forgotten, so
        // its later moves and its lift are ignored until it touches down again.
        if (!began && it == fingers_.end()) return;
        if (began) it = fingers_.emplace(f.fingerId, Finger{freeFingerId(), pixel}).first;
        it->second.last = pixel;
        const eng::TouchPhase phase = began                    ? eng::TouchPhase::Began
                                      : f.type == SDL_FINGERUP ? eng::TouchPhase::Ended
                                                               : eng::TouchPhase::Moved;
        queue(phase, it->second.id, pixel.x, pixel.y);
        // Erased only after the Ended touch is queued, since the id is read from the entry.
        // Erasing it frees the id for the next finger.
        if (phase == eng::TouchPhase::Ended) fingers_.erase(it);
    }

    // SDL's finger ids are arbitrary 64-bit numbers; the engine gets the lowest
    // free id from 1 up (0 is the mouse).
    int freeFingerId() const {
        // With fingers 1, 2 and 3 down and the second lifted, the next finger gets 2. Ids stay
        // small and are unique among the fingers held.
        int id = 1;
        while (std::any_of(fingers_.begin(), fingers_.end(),
                           [id](const auto& f) { return f.second.id == id; })) {
            ++id;
        }
        return id;
    }

    void handleWindow(const SDL_WindowEvent& w) {
        switch (w.event) {
            // Losing focus alone already counts as going to the background. Minimising can send
            // both events; toBackground ignores the second one.
            case SDL_WINDOWEVENT_MINIMIZED:
            case SDL_WINDOWEVENT_FOCUS_LOST:
                toBackground();
                break;
            case SDL_WINDOWEVENT_RESTORED:
            case SDL_WINDOWEVENT_FOCUS_GAINED:
                toForeground();
                break;
            default:
                break;
        }
    }

    // Touches held when the window goes away are cancelled, as a device does.
    void cancelHeldTouches() {
        // A window event carries no position, so the cancel uses the last one seen; mouse_ and
        // Finger::last are kept up to date for this.
        if (mouseDown_) queue(eng::TouchPhase::Cancelled, 0, mouse_.x, mouse_.y);
        mouseDown_ = false;
        for (const auto& [sdlId, finger] : fingers_) {
            queue(eng::TouchPhase::Cancelled, finger.id, finger.last.x, finger.last.y);
        }
        fingers_.clear();
    }

    void toBackground() {
        if (background_) return;
        cancelHeldTouches();
        background_ = true;
        if (recorder_) {
            recorder_->background();  // after the cancels, in frames of their own
            return;
        }
        eng::Director::instance().mainLoop(0);  // deliver the cancels before the loop stops
        headless::enterBackground();
    }

    void toForeground() {
        if (!background_) return;
        // Touches held before the pause are not brought back: they were cancelled on the way out,
        // and a new press has to start them.
        background_ = false;
        if (recorder_) {
            recorder_->foreground();
        } else {
            headless::enterForeground();
        }
    }

    struct Finger {
        int id;
        // In pixels, refreshed on every event of this finger.
        eng::Vec2 last;
    };
    const sdl::SdlWindowView& view_;
    desktop::InputRecorder* recorder_;
    bool quit_ = false, background_ = false, mouseDown_ = false;
    eng::Vec2 mouse_;
    std::map<SDL_FingerID, Finger> fingers_;
};

// The window's frame loop: events, one engine frame with the real frame time, draw.
// A recorded session advances by fixed frames instead (see InputRecorder).
void runFrames(WindowInput& input, sdl::SdlRenderDevice& renderer, desktop::InputRecorder* recorder) {
    // Each pass takes events, advances the game, draws and then rests. The quit flag is looked at
    // only at the top, so the pass that receives the quit event still runs to its end.
    eng::Director& director = eng::Director::instance();
    const double ticksPerSecond = static_cast<double>(SDL_GetPerformanceFrequency());
    Uint64 last = SDL_GetPerformanceCounter();
    while (!input.quit()) {
        SDL_Event e;
        // In the background nothing is drawn: sleep until something happens.
        if (input.inBackground() && SDL_WaitEventTimeout(&e, 100)) input.handle(e);
        while (SDL_PollEvent(&e)) input.handle(e);

        // Read after the events, so time slept while waiting for one belongs to this frame: a full
        // 100 ms wait gives a dt of at least 0.1 s.
        const Uint64 now = SDL_GetPerformanceCounter();
        const double dt = std::min(kLongestFrame, static_cast<double>(now - last) / ticksPerSecond);
        // Drawing and the delay below come after this reading, so they are counted in the next
        // frame's dt and game time keeps up with real time.
        last = now;
        if (recorder) {
            recorder->frame();
        } else {
            director.mainLoop(dt);
        }
        if (!input.inBackground() && director.isAnimating()) {
            // A new context each frame starts with an empty quad list; the transform is set before
            // the director builds the list with it.
            eng::DrawContext ctx;
            ctx.designToScreen = director.designToScreen();
            director.buildDrawList(ctx);
            renderer.drawFrame(ctx.quads);
        }
        // Holds the frame rate when vsync does not (or runs faster than it).
        const double spent = static_cast<double>(SDL_GetPerformanceCounter() - now) / ticksPerSecond;
        // With an interval of 1/60 s and 5 ms spent, about 11.7 ms remain and the delay is cut to
        // 11 whole milliseconds. Where drawFrame has already waited for vsync, little or nothing
        // is left and the delay is skipped.
        const double rest = director.getAnimationInterval() - spent;
        if (rest > 0.001) SDL_Delay(static_cast<Uint32>(rest * 1000));
    }
}

// Remembers whether the start succeeded, so that only a successful one is undone. runWindow
// declares it first, which makes it the last to be destroyed, after the window and renderer that
// need SDL's video.
struct SdlVideo {
    bool up = false;
    SdlVideo() { up = SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) == 0; }
    ~SdlVideo() {
        if (up) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    }
};

// SDL falls back to video drivers that draw into memory when there is no display.
bool showsOnScreen(const char* driver) {
    // A null driver name becomes an empty string, which counts as no display.
    const std::string name = driver ? driver : "";
    return !name.empty() && name != "dummy" && name != "offscreen" && name != "evdev";
}

int runWindow(const CommandLine& cl) {
    // Stops SDL from also sending mouse events for touches, so one finger does not act as two
    // pointers.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SdlVideo video;
    if (!video.up) {
        printError(std::string("no display available (") + SDL_GetError() + ")");
        return 1;
    }
    if (!showsOnScreen(SDL_GetCurrentVideoDriver())) {
        printError(std::string("no display available (video driver '") + SDL_GetCurrentVideoDriver() +
                   "' shows nothing; use --headless)");
        return 1;
    }
    int width = kDefaultWidth, height = kDefaultHeight;
    if (cl.window) {
        std::tie(width, height) = *cl.window;
    } else {
        // Only the default size is fitted to the screen; a size given with --window is taken as it
        // is.
        sdl::fitToUsableBounds(&width, &height);
    }
    std::string error;
    std::unique_ptr<sdl::SdlWindowView> view = sdl::SdlWindowView::open("Glimmer", width, height, &error);
    // If the window could not be opened, the renderer stays null and error still holds the
    // window's message, so the one check below covers both failures.
    std::unique_ptr<sdl::SdlRenderDevice> renderer =
        view ? sdl::SdlRenderDevice::forWindow(view->window(), true, &error) : nullptr;
    if (!renderer) {
        printError("no display available: " + error);
        return 1;
    }
    sdl::SdlMediaDecoder decoder;
    sdl::SdlAudioDevice audio;

    // The singletons get their settings and devices before the launch, because launching may
    // already load assets.
    eng::Assets::instance().setRoot(cl.assets.empty() ? headless::defaultAssetsDir() : cl.assets);
    eng::Assets::instance().setStrict(cl.strictAssets);
    eng::EventLog::instance().setLimit(1000);  // nobody reads the history of a window run
    eng::TextureCache::instance().setDecoder(&decoder);
    eng::TextureCache::instance().setDevice(renderer.get());
    eng::Audio::instance().setDevice(&audio);
    // GameApp takes the view that exists when launching finishes.
    eng::Director::instance().setView(view.get());
    std::unique_ptr<desktop::InputRecorder> recorder;
    if (cl.record) {
        // Without --seed the current time serves as the seed, so each recording gets a fresh one.
        // The recorder is handed the size after fitting, which is the size the window was asked to
        // have.
        const uint32_t seed = cl.seed.value_or(static_cast<uint32_t>(std::time(nullptr)));
        recorder = desktop::InputRecorder::open(*cl.record, seed, width, height, &error);
        if (!recorder) {
            printError(error);
            return 1;
        }
    }

    int code = 0;
    try {
        if (!headless::launchApplication())
            throw std::runtime_error("the application did not finish launching");
        WindowInput input(*view, recorder.get());
        runFrames(input, *renderer, recorder.get());
    } catch (const eng::AssetError& e) {
        printError(headless::assetFailureLine(e));
        // Handled ahead of the general case so that a missing asset ends with 3 instead of 1.
        code = 3;
    } catch (const std::exception& e) {
        printError(e.what());
        code = 1;
    }
    // Also reached after a caught failure, so the input up to that point is not abandoned. It must
    // come before the reset, while the director still holds the session.
    if (recorder) recorder->finish();
    eng::Director::instance().reset();
    eng::AutoreleasePool::instance().drain();
    eng::Audio::instance().setDevice(nullptr);
    // The textures are dropped while the renderer is still set, and only then is it taken away.
    // The audio device, renderer and view are locals of this function and the singletons outlive
    // it, so their pointers are cleared before the return.
    eng::TextureCache::instance().clear();
    eng::TextureCache::instance().setDevice(nullptr);
    eng::Director::instance().setView(nullptr);
    return code;
}

}  // namespace

int main(int argc, char** argv) {
    CommandLine cl;
    std::string error;
    if (!parseCommandLine(argc, argv, &cl, &error)) {
        printError(error);
        // A bad command line gives 1, because 2 is kept for a malformed script. Parsing comes
        // before the help check, so --help next to an unknown option still ends here.
        return 1;
    }
    if (cl.help) {
        std::fputs(kHelp, stdout);
        return 0;
    }
    return cl.headless ? runHeadless(cl) : runWindow(cl);
}
