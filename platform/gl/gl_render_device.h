// Draws the engine's quad list through OpenGL ES 2 (WebGL 1 in a browser): one
// batched vertex stream, one draw call per run of quads that share a texture and
// a blend state. The device knows nothing of windows: its owner makes the context
// current, tells it the drawable's size and presents what it drew.
#pragma once

#include <GLES2/gl2.h>

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/devices/media.h"

namespace gl {

// What the device asks of whoever owns the context.
struct GlCallbacks {
    // The drawable's size in pixels (the window's, not its size in screen points).
    std::function<eng::Size()> drawableSize;
    // Shows the frame just drawn (swaps buffers); may be empty where the host
    // presents by itself (a browser shows the canvas when the frame returns).
    std::function<void()> present;
};

struct GlOptions {
    // Keep a CPU copy of every picture, so that a lost context can be restored
    // with every texture under its old handle. Costs the pictures' memory again:
    // the hosts leave it off and have the texture cache upload the pictures
    // again instead (eng::TextureCache::devicePicturesLost).
    bool keepCopies = false;
    // Pack small pictures into shared atlas pages, so that a frame of many small
    // pictures needs few draw calls.
    bool atlas = true;
    // Draw quads of one colour as instances, where the context can: a quad
    // then costs its corners, texture rectangle and colour (52 bytes) instead
    // of four vertices (80), and no index buffer bounds a draw call.
    bool instancing = true;
};

// What the last frame cost, for benchmarks and tests.
struct GlFrameStats {
    int drawCalls = 0;
    int quads = 0;
    int unblendedQuads = 0;  // drawn with blending off (opaque pictures and interiors)
    int nearestQuads = 0;    // drawn 1:1 with nearest sampling
    // Unblended runs drawn first, nearest first, hiding what lies under them
    // (needs a depth buffer).
    bool unblendedFirst = false;
    // Screen pixels covered, with and without blending.
    double blendedPixels = 0, unblendedPixels = 0;
    // Bytes of vertices and instances sent to the GL: none when the frame is
    // the last one again (a scene held still).
    size_t uploadedBytes = 0;
};

class GlRenderDevice : public eng::RenderDevice {
public:
    // Needs a current GLES2 context (it must stay current while the device is
    // used, and at its destruction). Null, with *error set, when the context
    // cannot compile the shaders or make the buffers. A drawable with a depth
    // buffer (16 bits or more) lets opaque pictures hide what lies under them
    // from the rasteriser; without one the device draws in order.
    static std::unique_ptr<GlRenderDevice> create(GlCallbacks callbacks, GlOptions options,
                                                  std::string* error);
    ~GlRenderDevice() override;
    GlRenderDevice(const GlRenderDevice&) = delete;
    GlRenderDevice& operator=(const GlRenderDevice&) = delete;

    eng::TextureHandle createTexture(const eng::Image& image) override;
    void destroyTexture(eng::TextureHandle t) override;
    using eng::RenderDevice::drawFrame;
    void drawFrame(const std::vector<eng::Quad>& quads, const eng::FrameClip& clip) override;
    std::optional<eng::Image> readPixels() override;
    eng::Size targetSize() const override;

    // The context is gone: every GL name the device held is forgotten (not
    // deleted). Until contextRestored() succeeds, frames draw nothing and
    // textures created meanwhile are kept only as copies.
    void contextLost();
    // A new context is current: recreates the program, the buffers and every
    // live texture under the same handle. False when the shaders fail or a
    // texture had no CPU copy to restore from (it then draws nothing).
    bool contextRestored();
    bool contextReady() const;

    const GlFrameStats& lastFrameStats() const;
    size_t textureCount() const;
    // Whether quads go as instances (GlOptions::instancing and a context that can).
    bool drawsInstances() const;
    // Turned quads go as turned instances, the corners worked out by the GPU,
    // or without instancing as vertices worked out by the device.
    bool turnsQuads() const override;
    // Atlas pages in use (0 without the atlas option).
    size_t atlasPageCount() const;

    struct State;

private:
    explicit GlRenderDevice(std::unique_ptr<State> state);
    std::unique_ptr<State> s_;
};

}  // namespace gl
