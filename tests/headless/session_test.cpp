// A session's tear-down, laid out as the desktop window lays out its devices
// (declared before the session, so destroyed after it): by the time each device
// is destroyed, no engine service points at it any more.
#include "hosts/session.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/engine/engine.h"
#include "platform/engine/media/warmup.h"
#include "platform/sdl/sdl_audio_device.h"
#include "platform/sdl/sdl_media_decoder.h"
#include "platform/sdl/sdl_render_device.h"
#include "tests/support/headless_harness.h"

namespace {

// What each device saw of the services when its destructor began.
struct StillHeld {
    bool decoder = true, audio = true, view = true, warmupPending = true;
};

class WatchedDecoder : public sdl::SdlMediaDecoder {
public:
    explicit WatchedDecoder(StillHeld& seen) : seen_(seen) {}
    ~WatchedDecoder() override {
        seen_.decoder = eng::textures().decoder() == this;
        seen_.warmupPending = eng::warmup().pending() > 0;
    }

private:
    StillHeld& seen_;
};

class WatchedAudio : public sdl::SdlAudioDevice {
public:
    explicit WatchedAudio(StillHeld& seen) : sdl::SdlAudioDevice("dummy"), seen_(seen) {}
    ~WatchedAudio() override { seen_.audio = eng::audio().device() == this; }

private:
    StillHeld& seen_;
};

class WatchedView : public headless::ScreenView {
public:
    explicit WatchedView(StillHeld& seen) : headless::ScreenView(768, 1024), seen_(seen) {}
    ~WatchedView() override { seen_.view = eng::director().getView() == this; }

private:
    StillHeld& seen_;
};

TEST(SessionTearDown, LetsGoOfEveryDeviceBeforeItIsDestroyed) {
    StillHeld seen;
    {
        std::string error;
        auto view = std::make_unique<WatchedView>(seen);
        std::unique_ptr<sdl::SdlRenderDevice> renderer = sdl::SdlRenderDevice::offscreen(768, 1024, &error);
        ASSERT_TRUE(renderer) << error;
        WatchedDecoder decoder(seen);
        WatchedAudio audio(seen);
        hosts::SessionOptions options;
        options.assetsDir = GLIMMER_ASSETS;
        hosts::Session session(options, {&decoder, renderer.get(), &audio, view.get()});
        session.launch();
        // The loading screen: its label renders through the decoder, and the
        // warm-up decodes later scenes' pictures and sounds on its thread.
        for (int frame = 0; frame < 30; ++frame) eng::director().mainLoop(1.0 / 60);
        ASSERT_EQ(eng::textures().decoder(), &decoder);
    }
    EXPECT_FALSE(seen.decoder) << "the texture cache still held the decoder";
    EXPECT_FALSE(seen.warmupPending) << "the warm-up still had work for the decoder";
    EXPECT_FALSE(seen.audio) << "the audio front still held the sound device";
    EXPECT_FALSE(seen.view) << "the director still held the view";

    // A later session starts clean.
    auto runner = harness::launched();
    runner->wait(1);
    EXPECT_EQ(harness::dump(*runner)["scene"], "LoadingScreen");
}

}  // namespace
