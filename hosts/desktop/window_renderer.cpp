#include "hosts/desktop/window_renderer.h"

#include <SDL.h>

#include "platform/gl/gl_render_device.h"
#include "platform/sdl/sdl_render_device.h"

namespace desktop {
namespace {

// The GLES2 path; leaves `out` as it was when any step fails.
bool openGles2(const std::string& title, int width, int height, bool vsync, WindowRenderer& out,
               std::string* error) {
    sdl::SdlGlContext::requestGles2();
    std::unique_ptr<sdl::SdlWindowView> view = sdl::SdlWindowView::open(title, width, height, error, true);
    if (!view) return false;
    std::unique_ptr<sdl::SdlGlContext> context = sdl::SdlGlContext::create(view->window(), vsync, error);
    if (!context) return false;
    sdl::SdlGlContext* c = context.get();
    gl::GlCallbacks callbacks;
    callbacks.drawableSize = [c] { return c->drawableSize(); };
    callbacks.present = [c] { c->present(); };
    std::unique_ptr<gl::GlRenderDevice> device = gl::GlRenderDevice::create(callbacks, {}, error);
    if (!device) return false;
    out.name = context->name();
    out.view = std::move(view);
    out.context = std::move(context);
    out.device = std::move(device);
    return true;
}

}  // namespace

WindowRenderer openWindowRenderer(const std::string& title, int width, int height, bool vsync,
                                  std::string* error, RendererChoice choice) {
    WindowRenderer out;
    std::string glError;
    if (choice == RendererChoice::Gles2OrSdl && openGles2(title, width, height, vsync, out, &glError)) {
        return out;
    }
    SDL_GL_ResetAttributes();
    out.view = sdl::SdlWindowView::open(title, width, height, error);
    if (!out.view) return out;
    std::unique_ptr<sdl::SdlRenderDevice> device =
        sdl::SdlRenderDevice::forWindow(out.view->window(), vsync, error);
    if (!device) return out;
    SDL_RendererInfo info{};
    SDL_GetRendererInfo(device->renderer(), &info);
    out.name = std::string("SDL ") + (info.name ? info.name : "?");
    if (!glError.empty()) out.name += " (no GLES2: " + glError + ")";
    out.device = std::move(device);
    return out;
}

}  // namespace desktop
