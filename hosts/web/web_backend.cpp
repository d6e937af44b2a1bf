#include "hosts/web/web_backend.h"

#include <GLES2/gl2.h>

#include <cstdio>
#include <filesystem>
#include <stdexcept>

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wunused-function"
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#define STBI_WRITE_NO_STDIO
#include <stb/stb_image_write.h>
#pragma GCC diagnostic pop

#include "platform/engine/engine_context.h"

namespace webhost {
namespace {

const char* kCanvas = "#canvas";

void appendBytes(void* context, void* data, int size) {
    auto* out = static_cast<std::vector<uint8_t>*>(context);
    const auto* bytes = static_cast<const uint8_t*>(data);
    out->insert(out->end(), bytes, bytes + size);
}

class ScriptBackend : public headless::Backend {
public:
    ScriptBackend(int width, int height) : view_(kCanvas) {
        view_.setFixedSize(width, height);
        devices_ = Devices::forCanvas(view_, Devices::WarmUp::Waited);
        if (!devices_) throw std::runtime_error("WebGL is not available");
    }
    eng::MediaDecoder& decoder() override { return devices_->decoder(); }
    eng::RenderDevice& renderer() override { return devices_->renderer(); }
    eng::AudioDevice& audio() override { return devices_->audio(); }

    bool writePng(const eng::Image& image, const std::string& file, std::string* error) override {
        std::vector<uint8_t> png;
        if (!stbi_write_png_to_func(appendBytes, &png, image.width, image.height, 4, image.pixels.data(),
                                    image.width * 4))
            return fail(file, error);
        // The module's file system starts with few folders: a shot's is made, so
        // that a script naming any path writes there as the runner would.
        std::error_code ec;
        const std::filesystem::path folder = std::filesystem::path(file).parent_path();
        if (!folder.empty()) std::filesystem::create_directories(folder, ec);
        FILE* out = std::fopen(file.c_str(), "wb");
        if (!out) return fail(file, error);
        const bool written = std::fwrite(png.data(), 1, png.size(), out) == png.size();
        return std::fclose(out) == 0 && written ? true : fail(file, error);
    }

    Devices& devices() { return *devices_; }

private:
    static bool fail(const std::string& file, std::string* error) {
        if (error) *error = "cannot write shot " + file;
        return false;
    }
    web::CanvasView view_;
    std::unique_ptr<Devices> devices_;
};

// A browser compiles what a draw needs (shaders, blend and depth states, texture
// copies) the first time it meets it; on a software rasteriser that takes
// hundreds of milliseconds, which would land in the middle of the game (the
// first frame of a scene that first uses a blend). One frame that uses every
// kind of picture and blend once, before the game's first frame, pays it there:
// its pixels are read back (by the caller: now, or once the page has shown a
// frame, when the device has mostly done it), since glFinish in a browser only
// flushes and the work would otherwise still be queued when the first frame
// waits for its own.
void drawWarmUpFrame(gl::GlRenderDevice& renderer) {
    auto picture = [](int w, int h, bool opaque) {
        eng::Image image{w, h,
                         std::vector<uint8_t>(static_cast<size_t>(w) * static_cast<size_t>(h) * 4, 255)};
        if (!opaque) {
            for (size_t i = 3; i < image.pixels.size(); i += 8) image.pixels[i] = 0;
        }
        return image;
    };
    const eng::TextureHandle textures[] = {
        renderer.createTexture(picture(8, 8, false)), renderer.createTexture(picture(8, 8, true)),
        renderer.createTexture(picture(300, 300, false)), renderer.createTexture(picture(300, 300, true))};
    std::vector<eng::Quad> quads;
    const eng::BlendMode blends[] = {eng::BlendMode::Alpha, eng::BlendMode::Additive,
                                     eng::BlendMode::Premultiplied, eng::BlendMode::Opaque};
    float at = 0;
    for (eng::TextureHandle texture : textures) {
        for (eng::BlendMode blend : blends) {
            for (float size : {8.0f, 13.5f}) {  // 1:1 (nearest) and scaled (linear)
                eng::Quad q;
                q.texture = texture;
                q.blend = blend;
                const float x = at, y = at;
                q.v[0] = {x, y, 0, 0, 255, 255, 255, 255};
                q.v[1] = {x, y + size, 0, 1, 255, 255, 255, 255};
                q.v[2] = {x + size, y, 1, 0, 255, 255, 255, 255};
                q.v[3] = {x + size, y + size, 1, 1, 255, 255, 255, 200};
                quads.push_back(q);
                // The same in one colour: drawn as an instance.
                q.v[3].a = 255;
                quads.push_back(q);
                at += 1;
            }
        }
    }
    renderer.drawFrame(quads);
    renderer.drawFrame({});
    for (eng::TextureHandle texture : textures) renderer.destroyTexture(texture);
}

}  // namespace

void waitForPixels() {
    uint8_t pixel[4];
    glReadPixels(0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
}

std::unique_ptr<Devices> Devices::forCanvas(const web::CanvasView& view, WarmUp warm) {
    std::unique_ptr<Devices> devices(new Devices);
    Devices* raw = devices.get();
    // A restored context gets its pictures from the texture cache again (the
    // named ones decoded anew): the device keeps no copies for it.
    devices->context_ = web::GlContext::create(
        view.selector(), [raw] { raw->renderer_->contextLost(); },
        [raw] {
            raw->renderer_->contextRestored();
            eng::textures().devicePicturesLost();
        });
    if (!devices->context_) return nullptr;
    gl::GlCallbacks callbacks;
    callbacks.drawableSize = [&view] { return view.frameSize(); };
    gl::GlOptions options;
    options.instancing = devices->context_->drawsInstances();
    std::string error;
    devices->renderer_ = gl::GlRenderDevice::create(callbacks, options, &error);
    if (!devices->renderer_) {
        std::fprintf(stderr, "glimmer: WebGL: %s\n", error.c_str());
        return nullptr;
    }
    if (warm == WarmUp::Waited) {
        devices->drawWarmUp();
        waitForPixels();
    }
    return devices;
}

void Devices::drawWarmUp() { drawWarmUpFrame(*renderer_); }

std::unique_ptr<headless::Backend> scriptBackend(int width, int height) {
    return std::make_unique<ScriptBackend>(width, height);
}

Devices& devicesOf(headless::Backend& scriptBackend) {
    return static_cast<ScriptBackend&>(scriptBackend).devices();
}

}  // namespace webhost
