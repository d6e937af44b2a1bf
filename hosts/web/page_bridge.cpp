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

void reportFrameCost(const char* scene, double engineMs, double drawMs) {
    EM_ASM(
        {
            if (!window.glimmer) return;
            const costs = (window.glimmer.frameCosts = window.glimmer.frameCosts || {});
            const name = UTF8ToString($0);
            const c =
                (costs[name] = costs[name] || {frames : 0, engineMs : 0, maxEngineMs : 0, maxFrameMs : 0});
            c.frames += 1;
            c.engineMs += $1;
            c.maxEngineMs = Math.max(c.maxEngineMs, $1);
            c.maxFrameMs = Math.max(c.maxFrameMs, $1 + $2);
        },
        scene, engineMs, drawMs);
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
