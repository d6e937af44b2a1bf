#include "platform/engine/engine_context.h"

#include <cstdarg>
#include <cstdlib>

namespace eng {

std::atomic<Engine*> Engine::current_{nullptr};

Engine::Binding::Binding(Engine* engine) : bound_(engine != nullptr), previous_(current_.load()) {
    if (bound_) current_.store(engine, std::memory_order_release);
}

Engine::Binding::~Binding() {
    if (bound_) current_.store(previous_, std::memory_order_release);
}

Engine::Engine(const Devices& devices) : binding_(this) {
    textures.setDecoder(devices.decoder);
    textures.setDevice(devices.renderer);
    audio.setDevice(devices.audio);
    director.setView(devices.view);
}

Engine::Engine(Default) : binding_(nullptr) {}

// The services themselves go in member order; what they hold of the devices
// is let go first, so that nothing is left pointing at them.
Engine::~Engine() {
    warmup.stop();
    releaseScenes();
    audio.reset();
    textures.clear();
}

void Engine::releaseScenes() {
    director.reset();
    touches.reset();
    autoreleasePool.drain();
}

// Never destroyed: a static's destructor at exit could outlive the devices a
// test lent it. Its warm-up's workers are joined when the process exits.
Engine& Engine::processDefault() {
    static Engine* const fallback = [] {
        auto* engine = new Engine(Default{});
        std::atexit([] { processDefault().warmup.stop(); });
        return engine;
    }();
    return *fallback;
}

namespace detail {
TreeState& treeState() { return Engine::current().tree; }
AutoreleasePool& autoreleasePool() { return Engine::current().autoreleasePool; }
}  // namespace detail

namespace {
void recordAndPrint(LogLevel level, const char* tag, const std::string& line) {
    events().record("log", jsonMember("text", jsonString(line)));
    printLine(level, tag, line);
}
}  // namespace

void log(const char* fmt, ...) {
    va_list args;
    va_start(args, fmt);
    const std::string line = vformat(fmt, args);
    va_end(args);
    recordAndPrint(LogLevel::Debug, "", line);
}

void logTagged(LogLevel level, const char* tag, const char* fmt, ...) {
    va_list args;
    va_start(args, fmt);
    const std::string line = vformat(fmt, args);
    va_end(args);
    recordAndPrint(level, tag, line);
}

}  // namespace eng
