#include "hosts/web/page_bridge.h"

#include <emscripten.h>

namespace webhost {

// Each lands in page.js's window.glimmer; a page without it (a bare module)
// ignores them.
void reportStarted() {
    EM_ASM({
        if (window.glimmer && window.glimmer.onStarted) window.glimmer.onStarted();
    });
}

void reportFirstFrame() {
    EM_ASM({
        if (window.glimmer) window.glimmer.firstFrameMs = performance.now();
    });
}

void reportFrameCost(const char* scene, double engineMs, double submitMs, double pixelsMs) {
    EM_ASM(
        {
            if (!window.glimmer) return;
            const log = (window.glimmer.frameLog = window.glimmer.frameLog || []);
            log.push([ UTF8ToString($0), $1, $2, $3 ]);
        },
        scene, engineMs, submitMs, pixelsMs);
}

void reportFailure(const std::string& line) {
    EM_ASM(
        {
            if (window.glimmer && window.glimmer.onFailure) window.glimmer.onFailure(UTF8ToString($0));
        },
        line.c_str());
}

void reportDump(const std::string& json) {
    EM_ASM(
        {
            if (window.glimmer) window.glimmer.dumps.push(UTF8ToString($0, $1));
        },
        json.c_str(), json.size());
}

void reportScriptError(const std::string& line) {
    EM_ASM(
        {
            if (window.glimmer) window.glimmer.error = UTF8ToString($0);
        },
        line.c_str());
}

void reportDone(int exitCode) {
    EM_ASM(
        {
            if (window.glimmer) {
                window.glimmer.exitCode = $0;
                window.glimmer.done = true;
            }
        },
        exitCode);
}

}  // namespace webhost
