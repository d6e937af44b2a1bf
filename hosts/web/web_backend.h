// The browser backend's devices as the hosts use them: the stb decoder, Web
// Audio, and the GL renderer on the page's canvas, for a played session and for
// a scripted run (which also writes shots into the module's file system).
#pragma once

#include <memory>
#include <vector>

#include "hosts/headless/runner.h"
#include "hosts/session.h"
#include "platform/gl/gl_render_device.h"
#include "platform/web/browser_page.h"
#include "platform/web/page_pictures.h"
#include "platform/web/stb_media_decoder.h"
#include "platform/web/web_audio_device.h"

namespace webhost {

class Devices {
public:
    // The renderer's warm-up frame (every kind of picture and blend drawn once)
    // drawn and waited for, or left for later (drawWarmUp).
    enum class WarmUp { Waited, Later };
    // Null if the page has no WebGL. A lost context comes back with its
    // pictures uploaded again from the texture cache.
    static std::unique_ptr<Devices> forCanvas(const web::CanvasView& view, WarmUp warm);

    // Draws the renderer's warm-up frame; the next wait for pixels pays what
    // the device has not done of it by then.
    void drawWarmUp();

    eng::MediaDecoder& decoder() { return decoder_; }
    web::WebAudioDevice& audio() { return audio_; }
    gl::GlRenderDevice& renderer() { return *renderer_; }
    hosts::Devices engineDevices(eng::View* view) { return {&decoder_, renderer_.get(), &audio_, view}; }
    // One draw list, reused frame after frame.
    eng::DrawContext& drawContext() { return drawContext_; }

private:
    Devices() = default;
    web::PagePictures pagePictures_;
    web::StbMediaDecoder decoder_{&pagePictures_};
    web::WebAudioDevice audio_;
    // Before the renderer, so that it goes after it.
    std::unique_ptr<web::GlContext> context_;
    std::unique_ptr<gl::GlRenderDevice> renderer_;
    eng::DrawContext drawContext_;
};

// Waits until everything drawn so far is finished pixels: a one-pixel read,
// since glFinish in a browser only flushes.
void waitForPixels();

// A scripted run's backend: a canvas of the simulated screen's size.
std::unique_ptr<headless::Backend> scriptBackend(int width, int height);
// The devices inside a backend scriptBackend made.
Devices& devicesOf(headless::Backend& scriptBackend);

}  // namespace webhost
