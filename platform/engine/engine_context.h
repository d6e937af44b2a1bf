// The engine's services, owned by one object in the order they depend on each
// other: C++ builds the members top down and destroys them bottom up, so the
// scenes and touches go before the sounds and pictures they hold, and those
// before the assets they were read from.
//
// A host's session makes one and binds its devices; while it lives it is the
// current engine. Where no engine has been made (an engine unit test, a
// benchmark without a session) a process default stands in.
#pragma once

#include <atomic>
#include <memory>
#include <random>

#include "platform/engine/core/base.h"
#include "platform/engine/core/events.h"
#include "platform/engine/core/frame_clock.h"
#include "platform/engine/core/log.h"
#include "platform/engine/frame/director.h"
#include "platform/engine/graph/touch.h"
#include "platform/engine/graph/tree_state.h"
#include "platform/engine/media/assets.h"
#include "platform/engine/media/audio.h"
#include "platform/engine/media/font_files.h"
#include "platform/engine/media/texture.h"
#include "platform/engine/media/warmup.h"
#include "platform/engine/particles/particle_textures.h"

namespace eng {

class Application;

// What a backend lends the engine; every pointer outlives it. Any may be null
// (a decoder-less benchmark, a session without sound).
struct Devices {
    MediaDecoder* decoder = nullptr;
    RenderDevice* renderer = nullptr;
    AudioDevice* audio = nullptr;
    View* view = nullptr;
};

class Engine {
    // Makes its engine current and, destroyed after every service, hands the
    // place back to the one before it.
    class Binding {
    public:
        explicit Binding(Engine* engine);
        ~Binding();
        Binding(const Binding&) = delete;
        Binding& operator=(const Binding&) = delete;

    private:
        bool bound_;
        Engine* previous_;
    };
    Binding binding_;

public:
    // First, so that it outlives every node the services below let go of.
    // Each service is handed the ones it uses; a reference to one declared
    // further down is only kept, not used, until that one is built.
    detail::TreeState tree{{textures, assets, fonts, emitterTextures, particleRandom, director, touches}};
    // The randomness every emitter draws from; a session seeds it.
    std::mt19937 particleRandom{1};
    // The game's application object while one lives, and the context it asks
    // the window for.
    Application* application = nullptr;
    GLContextAttrs glContextAttrs;
    // The view a game makes for itself where the host lent none.
    std::unique_ptr<View> ownView;
    FrameClock clock;
    Assets assets;
    EventLog events{clock};
    TextureCache textures{assets};
    detail::FontFiles fonts;
    detail::EmitterTextures emitterTextures;
    Audio audio{assets, events, clock};
    TouchDispatcher touches{director};
    AutoreleasePool autoreleasePool;
    Director director{{tree, clock, events, touches, audio, textures, warmup, autoreleasePool}};
    // Last, so that its workers stop before anything they hand over to goes.
    Warmup warmup{assets, textures, audio};

    explicit Engine(const Devices& devices = {});
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // The innermost engine alive, else the process default.
    static Engine& current() {
        Engine* e = current_.load(std::memory_order_acquire);
        return e ? *e : processDefault();
    }

    // Lets go of the scenes, the touches on them and what they autoreleased,
    // while the sounds and pictures they hold are still there to let go of.
    void releaseScenes();

private:
    struct Default {};
    explicit Engine(Default);
    static Engine& processDefault();
    static std::atomic<Engine*> current_;
};

// The game's log: formats, records a "log" event with the exact text, prints it.
void log(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
// A line under a tag and level, as the platform log takes it (start-up line),
// recorded the same way.
void logTagged(LogLevel level, const char* tag, const char* fmt, ...) __attribute__((format(printf, 3, 4)));

// The names the scenes use.
inline Director& director() { return Engine::current().director; }
inline Audio& audio() { return Engine::current().audio; }
inline TextureCache& textures() { return Engine::current().textures; }
inline Assets& assets() { return Engine::current().assets; }
inline EventLog& events() { return Engine::current().events; }
inline TouchDispatcher& touches() { return Engine::current().touches; }
inline AutoreleasePool& autoreleasePool() { return Engine::current().autoreleasePool; }
inline Warmup& warmup() { return Engine::current().warmup; }

}  // namespace eng
