// The window's input layer, fed SDL events as the window gets them, in front of
// a headless game: what reaches the game is what the game does with it.
#include "hosts/desktop/window_input.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "hosts/design_touch.h"
#include "tests/support/headless_harness.h"

namespace {

using harness::Json;

class WindowInputTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
        std::string error;
        view = sdl::SdlWindowView::open("Glimmer", 768, 1024, &error);
        ASSERT_TRUE(view) << error;
        runner = harness::launched();
        runner->wait(12.8);  // the title screen, its play button in place
        ASSERT_EQ(harness::dump(*runner)["scene"], "HelloWorldScene");
        input = std::make_unique<desktop::WindowInput>(*view, nullptr);
    }
    void TearDown() override {
        input.reset();
        runner.reset();
        view.reset();
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }

    void mouse(Uint32 type, eng::Vec2 design) {
        const eng::Vec2 pixel = hosts::designToWindowPixel(design, eng::Size(768, 1024));
        SDL_Event e{};
        e.type = type;
        e.button.which = 0;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.x = static_cast<int>(pixel.x);
        e.button.y = static_cast<int>(pixel.y);
        input->handle(e);
    }
    void window(Uint8 event) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = event;
        input->handle(e);
    }
    std::string sceneAfter(double seconds) {
        runner->wait(seconds);
        const Json state = harness::dump(*runner);
        return state["transition"].is_object() ? state["transition"]["to"].get<std::string>()
                                               : state["scene"].get<std::string>();
    }

    std::unique_ptr<sdl::SdlWindowView> view;
    std::unique_ptr<headless::Runner> runner;
    std::unique_ptr<desktop::WindowInput> input;
};

const eng::Vec2 kPlay{490, 375};

TEST_F(WindowInputTest, AClickIsATap) {
    mouse(SDL_MOUSEBUTTONDOWN, kPlay);
    mouse(SDL_MOUSEBUTTONUP, kPlay);
    EXPECT_EQ(sceneAfter(2), "spa_view");
}

// Hold the mouse, minimise, let go, restore, click: SDL delivers only the
// click's release, and that release is still the player's tap.
TEST_F(WindowInputTest, AReleaseWithNoPressTheGameSawStillTaps) {
    mouse(SDL_MOUSEBUTTONDOWN, {100, 100});
    window(SDL_WINDOWEVENT_MINIMIZED);
    mouse(SDL_MOUSEBUTTONUP, {100, 100});
    window(SDL_WINDOWEVENT_RESTORED);
    EXPECT_EQ(sceneAfter(0.5), "HelloWorldScene") << "the held touch was cancelled, not tapped";
    mouse(SDL_MOUSEBUTTONUP, kPlay);
    EXPECT_EQ(sceneAfter(2), "spa_view");
}

// Hold the mouse, let focus go and come back, then let go over the play button:
// the press was cancelled with the background, so its release taps nothing.
// A lone release after that is a restore click again.
TEST_F(WindowInputTest, TheReleaseOfAPressTheBackgroundCancelledReachesNothing) {
    for (const auto& [away, back] : {std::pair{SDL_WINDOWEVENT_FOCUS_LOST, SDL_WINDOWEVENT_FOCUS_GAINED},
                                     std::pair{SDL_WINDOWEVENT_MINIMIZED, SDL_WINDOWEVENT_RESTORED}}) {
        mouse(SDL_MOUSEBUTTONDOWN, {100, 100});
        window(away);
        window(back);
        mouse(SDL_MOUSEBUTTONUP, kPlay);
        EXPECT_EQ(sceneAfter(2), "HelloWorldScene") << "a phantom tap after window event " << int(away);
    }
    mouse(SDL_MOUSEBUTTONUP, kPlay);
    EXPECT_EQ(sceneAfter(2), "spa_view");
}

}  // namespace
