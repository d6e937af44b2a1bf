#include "hosts/web/scripted_page.h"

#include <emscripten.h>

#include <memory>
#include <sstream>
#include <string>

#include "hosts/headless/scripted_run.h"
#include "hosts/web/first_screen.h"
#include "hosts/web/frame_loop.h"
#include "hosts/web/page_bridge.h"
#include "hosts/web/web_backend.h"
#include "platform/engine/engine.h"

namespace webhost {
namespace {

// Hands every dump to the page as it is written: writeDump ends each with a flush.
class PageDumpBuffer : public std::stringbuf {
protected:
    int sync() override {
        std::string text = str();
        while (!text.empty() && text.back() == '\n') text.pop_back();
        if (!text.empty()) reportDump(text);
        str("");
        return 0;
    }
};

// What each frame of a scripted run costs, by scene: the engine's work (the
// frame itself and whatever ran since the last one), its submission through
// WebGL, and the wait for its finished pixels (a one-pixel read: glFinish only
// flushes in a browser). Timed runs only: the read stalls the pipeline.
class FrameTimer {
public:
    explicit FrameTimer(Devices& devices) : devices_(devices), last_(emscripten_get_now()) {}

    void afterFrame() {
        const double framed = emscripten_get_now();
        drawFrame(devices_);
        const double submitted = emscripten_get_now();
        waitForPixels();
        const double drawn = emscripten_get_now();
        eng::Scene* scene = eng::director().getRunningScene();
        eng::Layer* layer = scene ? scene->gameLayer() : nullptr;
        reportFrameCost(layer ? layer->className() : "", framed - last_, submitted - framed,
                        drawn - submitted);
        last_ = emscripten_get_now();
    }

private:
    Devices& devices_;
    double last_;
};

}  // namespace

int runScript(const hosts::CommandLine& cl, std::unique_ptr<headless::Runner>* kept) {
    PageDumpBuffer buffer;
    std::ostream dumps(&buffer);
    Devices* devices = nullptr;
    headless::ScriptedRun run;
    run.script = cl.script.value_or("-");
    run.options = headless::optionsFrom(cl);
    run.makeBackend = [&devices](const headless::Options& o) {
        auto backend = scriptBackend(o.windowWidth, o.windowHeight);
        devices = &devicesOf(*backend);
        return backend;
    };
    run.dumps = &dumps;
    run.everyDumpThere = true;  // every dump reaches the page, whatever file the script names
    const bool timed = cl.stats;
    run.started = [&devices, timed](headless::Runner& runner) {
        prepareFirstScreen(*devices);
        if (!timed) return;
        // Held by the runner's observer, as long as the runner.
        auto timer = std::make_shared<FrameTimer>(*devices);
        runner.setFrameObserver([timer] { timer->afterFrame(); });
    };
    const headless::ScriptOutcome outcome = headless::runScripted(run, kept);
    if (outcome.code != 0) reportScriptError(outcome.error);
    reportDone(outcome.code);
    return outcome.code;
}

}  // namespace webhost
