// The game in a web page. The page's script (page.js) fetches the packaged
// assets into the module's file system, has the browser decode the short
// sounds, and then calls main() with the game's command line (hosts/command_line):
//   (none)                      the game, played with fingers or the mouse
//   --headless --script FILE [--seed N] [--stats] [--strict-assets] ...
//                               the headless runner's script on the virtual
//                               clock, each dump handed to the page
// In every mode the page can read the live state (glimmer_dump).
#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <memory>
#include <sstream>
#include <string>

#include "hosts/command_line.h"
#include "hosts/headless/scripted_run.h"
#include "hosts/headless/state_dump.h"
#include "hosts/lifecycle.h"
#include "hosts/session.h"
#include "hosts/web/page_bridge.h"
#include "hosts/web/web_backend.h"
#include "platform/engine/engine.h"
#include "platform/web/browser_page.h"
#include "platform/web/web_audio_device.h"

namespace {

constexpr double kLongestFrame = 0.25;  // a stalled tab is not replayed at once

// --- the game, played ---------------------------------------------------------

// Everything a played session holds, for the life of the page.
struct PlayedGame {
    web::CanvasView view{"#canvas"};
    std::unique_ptr<webhost::Devices> devices;
    std::unique_ptr<hosts::Session> session;
    std::unique_ptr<web::TouchInput> input;
    double lastFrameMs = 0;
    bool hidden = false;
    bool drawn = false;
};
PlayedGame* gPlayed = nullptr;

// A quad that shows a whole picture at its own size.
eng::Quad wholePicture(const eng::Texture& t) {
    eng::Quad q;
    q.texture = t.handle;
    q.blend = eng::BlendMode::Alpha;
    const float w = t.part.size.width, h = t.part.size.height;
    q.v[0] = {0, 0, 0, 0, 255, 255, 255, 255};
    q.v[1] = {0, h, 0, 1, 255, 255, 255, 255};
    q.v[2] = {w, 0, 1, 0, 255, 255, 255, 255};
    q.v[3] = {w, h, 1, 1, 255, 255, 255, 255};
    return q;
}

// The first screen's pictures (decoded by the page) trimmed, on the device and
// drawn once, its fonts read and the package listing read, all before the
// first frame: the frame that launches the game then only builds the scene
// and draws it. The browser does its share of a picture's upload when it is
// first drawn, and compiles the module's code as it first runs, so each kind
// of work is done once here. Nothing of it shows: the canvas is cleared after.
void prepareFirstScreen(webhost::Devices& devices) {
    std::vector<eng::Quad> quads;
    for (const std::string& file : webhost::firstScreenFiles()) {
        if (file.ends_with(".png")) {
            eng::textures().preload(file);
            if (!eng::textures().has(file)) continue;
            if (const eng::TexturePtr t = eng::textures().get(file); t->handle)
                quads.push_back(wholePicture(*t));
        } else if (file.ends_with(".ttf")) {
            if (const auto font = eng::Label::preloadFont(file))
                devices.decoder().renderText(*font, 30, "0123456789 %", 0, 0, eng::TextAlign::Left,
                                             eng::TextVAlign::Top);
        }
    }
    eng::warmup().readPackage();
    webhost::drawUnseen(devices.renderer(), quads);
}

// The frame on the canvas; none while the director is paused.
void drawFrame(webhost::Devices& devices) {
    if (eng::director().isAnimating()) eng::drawFrame(devices.drawContext(), devices.renderer());
}

void playFrame() {
    const double now = emscripten_get_now();
    const double dt = std::min(kLongestFrame, (now - gPlayed->lastFrameMs) / 1000.0);
    gPlayed->lastFrameMs = now;
    gPlayed->view.fitToWindow();
    gPlayed->view.readSafeArea();
    try {
        eng::director().mainLoop(dt);
        drawFrame(*gPlayed->devices);
        if (!gPlayed->drawn) webhost::reportFirstFrame();
        gPlayed->drawn = true;
    } catch (const eng::AssetError& e) {
        webhost::reportFailure(hosts::assetFailureLine(e));
        emscripten_cancel_main_loop();
    } catch (const std::exception& e) {
        webhost::reportFailure(e.what());
        emscripten_cancel_main_loop();
    }
}

// Hidden, the page is an app sent to the background: held touches are cancelled,
// the clock and the sound stop; shown again, both go on from where they were.
void pageVisibility(bool hidden) {
    if (!gPlayed || hidden == gPlayed->hidden) return;
    gPlayed->hidden = hidden;
    if (hidden) {
        gPlayed->input->cancelAll();  // its fingers forgotten; the game cancels them as it leaves
        hosts::enterBackground();
        web::WebAudioDevice::setPageHidden(true);
        emscripten_pause_main_loop();
    } else {
        hosts::enterForeground();
        web::WebAudioDevice::setPageHidden(false);
        gPlayed->lastFrameMs = emscripten_get_now();
        emscripten_resume_main_loop();
    }
}

int play(const hosts::CommandLine& cl) {
    gPlayed = new PlayedGame;  // lives as long as the page
    gPlayed->view.fitToWindow();
    gPlayed->view.readSafeArea();
    gPlayed->devices = webhost::Devices::forCanvas(gPlayed->view, /*keepPictures=*/true);
    if (!gPlayed->devices) {
        webhost::reportFailure("WebGL is not available");
        return 1;
    }
    hosts::SessionOptions options;
    options.assetsDir = cl.assets;
    options.eventLimit = 1000;  // nobody reads the history of a played session
    options.bars = eng::BarStyle::Backdrop;
    gPlayed->session =
        std::make_unique<hosts::Session>(options, gPlayed->devices->engineDevices(&gPlayed->view));
    gPlayed->input =
        std::make_unique<web::TouchInput>(gPlayed->view, [](eng::TouchPhase phase, int id, eng::Vec2 p) {
            if (!gPlayed->hidden) eng::director().queueTouch(phase, id, p);
        });
    try {
        prepareFirstScreen(*gPlayed->devices);
        gPlayed->session->launch();
    } catch (const std::exception& e) {
        webhost::reportFailure(e.what());
        return 1;
    }
    gPlayed->lastFrameMs = emscripten_get_now();
    emscripten_set_main_loop(playFrame, 0, 0);
    webhost::reportStarted();
    return 0;
}

// --- a scripted run ------------------------------------------------------------

// Hands every dump to the page as it is written: writeDump ends each with a flush.
class PageDumpBuffer : public std::stringbuf {
protected:
    int sync() override {
        std::string text = str();
        while (!text.empty() && text.back() == '\n') text.pop_back();
        if (!text.empty()) webhost::reportDump(text);
        str("");
        return 0;
    }
};

// The runner of a scripted run: its state stays for the page to read.
std::unique_ptr<headless::Runner> gScripted;

// What each frame of a scripted run costs, by scene: the engine's work (the
// frame itself and whatever ran since the last one), its submission through
// WebGL, and the wait for its finished pixels (a one-pixel read: glFinish only
// flushes in a browser). Timed runs only: the read stalls the pipeline.
class FrameTimer {
public:
    explicit FrameTimer(webhost::Devices& devices) : devices_(devices), last_(emscripten_get_now()) {}

    void afterFrame() {
        const double framed = emscripten_get_now();
        drawFrame(devices_);
        const double submitted = emscripten_get_now();
        webhost::waitForPixels();
        const double drawn = emscripten_get_now();
        eng::Scene* scene = eng::director().getRunningScene();
        eng::Layer* layer = scene ? scene->gameLayer() : nullptr;
        webhost::reportFrameCost(layer ? layer->className() : "", framed - last_, submitted - framed,
                                 drawn - submitted);
        last_ = emscripten_get_now();
    }

private:
    webhost::Devices& devices_;
    double last_;
};

// The headless runner's scripted run over the page's WebGL backend. Every way
// out ends the run for the page too (done, exitCode), as the exit code does for
// glimmer --headless.
int runScript(const hosts::CommandLine& cl) {
    PageDumpBuffer buffer;
    std::ostream dumps(&buffer);
    webhost::Devices* devices = nullptr;
    headless::ScriptedRun run;
    run.script = cl.script.value_or("-");
    run.options = headless::optionsFrom(cl);
    run.makeBackend = [&devices](const headless::Options& o) {
        auto backend = webhost::scriptBackend(o.windowWidth, o.windowHeight);
        devices = &webhost::devicesOf(*backend);
        return backend;
    };
    run.dumps = &dumps;
    run.everyDumpThere = true;  // every dump reaches the page, whatever file the script names
    const bool timed = cl.stats;
    run.started = [&devices, timed](headless::Runner& runner) {
        prepareFirstScreen(*devices);
        if (!timed) return;
        auto* timer = new FrameTimer(*devices);  // lives as long as the page
        runner.setFrameObserver([timer] { timer->afterFrame(); });
    };
    const headless::ScriptOutcome outcome = headless::runScripted(run, &gScripted);
    if (outcome.code != 0) webhost::reportScriptError(outcome.error);
    webhost::reportDone(outcome.code);
    return outcome.code;
}

}  // namespace

// The page is hidden or shown (visibilitychange, pagehide and pageshow reach
// here through page.js).
extern "C" EMSCRIPTEN_KEEPALIVE void glimmer_page_hidden(int hidden) { pageVisibility(hidden != 0); }

// The live state, as a headless dump writes it; the text lives until the next call.
extern "C" EMSCRIPTEN_KEEPALIVE const char* glimmer_dump() {
    static std::string text;
    text = headless::stateJson(gPlayed && gPlayed->hidden).dump();
    return text.c_str();
}

int main(int argc, char** argv) {
    hosts::CommandLine cl;
    std::string error;
    if (!hosts::parseCommandLine(argc, argv, &cl, &error) || cl.help || cl.version || cl.record) {
        webhost::reportFailure(
            cl.help || cl.version || cl.record ? "the page takes no --help, --version or --record" : error);
        webhost::reportDone(1);
        return 1;
    }
    return cl.headless ? runScript(cl) : play(cl);
}
