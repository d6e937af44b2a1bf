// The game in a web page. The page's script (page.js) fetches the packaged
// assets into the module's file system, has the browser decode the short
// sounds, and then calls main() with the game's command line (hosts/command_line):
//   (none)                      the game, played with fingers or the mouse
//   --headless --script FILE [--seed N] [--stats] [--strict-assets] ...
//                               the headless runner's script on the virtual
//                               clock, each dump handed to the page
// In every mode the page can read the live state (glimmer_dump). The page is
// one object that main() makes and hands to page.js, which passes it back to
// every call it makes.
#include <emscripten.h>

#include <memory>
#include <string>

#include "hosts/command_line.h"
#include "hosts/headless/state_dump.h"
#include "hosts/web/frame_loop.h"
#include "hosts/web/page_bridge.h"
#include "hosts/web/scripted_page.h"

namespace {

// What the page holds for its life: the game played on it or the runner of
// its scripted run, and the text of the last live dump it asked for.
struct Page {
    std::unique_ptr<webhost::PlayedGame> played;
    std::unique_ptr<headless::Runner> scripted;
    std::string dump;
};

}  // namespace

// The page is hidden or shown (visibilitychange, pagehide and pageshow reach
// here through page.js).
extern "C" EMSCRIPTEN_KEEPALIVE void glimmer_page_hidden(Page* page, int hidden) {
    if (page && page->played) page->played->setHidden(hidden != 0);
}

// The live state, as a headless dump writes it; the text lives until the next call.
extern "C" EMSCRIPTEN_KEEPALIVE const char* glimmer_dump(Page* page) {
    if (!page) return "";
    page->dump = headless::stateJson(page->played && page->played->hidden()).dump();
    return page->dump.c_str();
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
    auto* page = new Page;  // lives as long as the page
    webhost::reportPage(page);
    if (cl.headless) return webhost::runScript(cl, &page->scripted);
    page->played = std::make_unique<webhost::PlayedGame>();
    return page->played->start(cl);
}
