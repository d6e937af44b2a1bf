#include "hosts/web/page_bridge.h"

#include <emscripten.h>

#include <algorithm>

#include "platform/engine/core/log.h"

namespace webhost {

// Each lands in page.js's window.glimmer; a page without it (a bare module)
// ignores them.
void reportPage(void* page) {
    EM_ASM({ Module.glimmerPage = $0; }, page);
}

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

// One name a line; the page's names hold no line breaks.
std::string firstScreenText() {
    std::string text(256, '\0');
    for (;;) {
        const int length = EM_ASM_INT(
            {
                const names = (window.glimmer && window.glimmer.firstScreen) || [];
                const text = names.join('\n');
                const length = lengthBytesUTF8(text);
                if (length < $1) stringToUTF8(text, $0, $1);
                return length;
            },
            text.data(), static_cast<int>(text.size()));
        if (length < static_cast<int>(text.size())) {
            text.resize(static_cast<size_t>(length));
            return text;
        }
        text.resize(static_cast<size_t>(length) + 1);
    }
}

std::vector<std::string> firstScreenFiles() {
    const std::string text = firstScreenText();
    std::vector<std::string> files;
    for (size_t from = 0; from < text.size();) {
        const size_t end = std::min(text.find('\n', from), text.size());
        if (end > from) files.push_back(text.substr(from, end - from));
        from = end + 1;
    }
    return files;
}

void reportFailure(const std::string& line) {
    EM_ASM(
        {
            if (window.glimmer && window.glimmer.onFailure) window.glimmer.onFailure(UTF8ToString($0));
        },
        eng::printable(line).c_str());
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
        eng::printable(line).c_str());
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
