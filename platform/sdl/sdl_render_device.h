// Draws the engine's quad list through an SDL_Renderer: a window's (accelerated
// when the system has it) or a software renderer on a surface for headless shots.
#pragma once

#include <SDL.h>

#include <memory>
#include <unordered_map>

#include "platform/engine/devices/media.h"

namespace sdl {

class SdlRenderDevice : public eng::RenderDevice {
public:
    // A renderer for the window, accelerated with vsync when possible, else software.
    // Null (with *error set) if SDL can give neither.
    static std::unique_ptr<SdlRenderDevice> forWindow(SDL_Window* window, bool vsync, std::string* error);
    // A software renderer drawing into an offscreen RGBA surface of this size.
    static std::unique_ptr<SdlRenderDevice> offscreen(int width, int height, std::string* error);

    ~SdlRenderDevice() override;
    SdlRenderDevice(const SdlRenderDevice&) = delete;
    SdlRenderDevice& operator=(const SdlRenderDevice&) = delete;

    eng::TextureHandle createTexture(const eng::Image& image) override;
    void destroyTexture(eng::TextureHandle t) override;
    using eng::RenderDevice::drawFrame;
    void drawFrame(const std::vector<eng::Quad>& quads, const eng::FrameClip& clip) override;
    std::optional<eng::Image> readPixels() override;
    eng::Size targetSize() const override;

    SDL_Renderer* renderer() const { return renderer_; }
    bool isSoftware() const;
    // Draw calls of the last frame (one per run of quads sharing texture and blend).
    int lastBatchCount() const { return lastBatches_; }
    size_t textureCount() const { return textures_.size(); }

private:
    SdlRenderDevice(SDL_Renderer* renderer, SDL_Surface* target);
    void render(const std::vector<eng::Quad>& quads, const eng::FrameClip& clip);
    // Draws quads [first, last) in batches.
    void drawRange(const std::vector<eng::Quad>& quads, size_t first, size_t end);
    void drawBatch(const eng::Quad* first, size_t count);
    // Appends a quad's corners (top-left, bottom-left, top-right, bottom-right) as two
    // triangles; the last corner moves down by `nudge`.
    void appendQuad(const SDL_Vertex* corners, float nudge);
    // Sets the texture's blend mode; returns the one SDL took.
    SDL_BlendMode applyBlend(SDL_Texture* texture, eng::BlendMode mode);
    SDL_Texture* whiteTexture();

    struct DeviceTexture {
        SDL_Texture* texture;
        int width, height;  // of the picture, without the border
    };
    SDL_Renderer* renderer_ = nullptr;
    SDL_Surface* target_ = nullptr;  // offscreen only
    // Two quirks of SDL's software renderer are worked around:
    // - its triangle filler can sample a texel past a picture's edge; a transparent
    //   one-texel border keeps those samples clean and the output deterministic;
    // - the rectangle copy it uses for axis-aligned quads blends only by alpha, so
    //   quads of other blend modes are nudged off the axis to take the triangle path;
    // - its triangle filler overflows on large triangles of large pictures and reads
    //   outside them, so such quads are drawn in pieces small enough for it.
    bool software_ = false;
    std::unordered_map<eng::TextureHandle, DeviceTexture> textures_;
    // Solid quads are drawn with one white texel: SDL's software renderer drops the
    // blend mode of untextured rectangles.
    SDL_Texture* white_ = nullptr;
    eng::TextureHandle nextHandle_ = 1;
    // The caller's quads of the last drawFrame (not copied): readPixels draws
    // them again, so it is called while they are still alive.
    const std::vector<eng::Quad>* lastFrame_ = nullptr;
    eng::FrameClip lastClip_;
    std::vector<SDL_Vertex> vertices_;
    std::vector<int> indices_;
    int lastBatches_ = 0;
};

// SDL's blend mode for one of the engine's; Premultiplied is a composed mode,
// which software renderers cannot do (they fall back to plain alpha blending).
SDL_BlendMode sdlBlendMode(eng::BlendMode mode);

}  // namespace sdl
