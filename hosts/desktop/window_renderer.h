// The desktop window and what draws into it: the GLES2 renderer through SDL's GL
// context, or SDL's own renderer where no GLES2 context can be made.
#pragma once

#include <memory>
#include <string>

#include "platform/engine/devices/media.h"
#include "platform/sdl/sdl_gl_context.h"
#include "platform/sdl/sdl_window_view.h"

namespace desktop {

struct WindowRenderer {
    // Declared in the order they are made: the device goes before its context,
    // the context before the window.
    std::unique_ptr<sdl::SdlWindowView> view;
    std::unique_ptr<sdl::SdlGlContext> context;  // null on SDL's renderer
    std::unique_ptr<eng::RenderDevice> device;
    std::string name;  // which renderer draws, for logs and benchmarks
};

enum class RendererChoice { Gles2OrSdl, SdlOnly };

// A window of width x height pixels with its renderer; `device` is null (with
// *error set) when neither renderer can be had.
WindowRenderer openWindowRenderer(const std::string& title, int width, int height, bool vsync,
                                  std::string* error, RendererChoice choice = RendererChoice::Gles2OrSdl);

}  // namespace desktop
