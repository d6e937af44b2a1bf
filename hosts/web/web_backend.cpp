#include "hosts/web/web_backend.h"

#include <cstdio>
#include <stdexcept>

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wunused-function"
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#define STBI_WRITE_NO_STDIO
#include <stb/stb_image_write.h>
#pragma GCC diagnostic pop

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
        devices_ = Devices::forCanvas(view_, false);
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

}  // namespace

std::unique_ptr<Devices> Devices::forCanvas(const web::CanvasView& view, bool keepPictures) {
    std::unique_ptr<Devices> devices(new Devices);
    Devices* raw = devices.get();
    const bool made = web::createGlContext(
        view.selector(), [raw] { raw->renderer_->contextLost(); },
        [raw] { raw->renderer_->contextRestored(); });
    if (!made) return nullptr;
    gl::GlCallbacks callbacks;
    callbacks.drawableSize = [&view] { return view.frameSize(); };
    gl::GlOptions options;
    options.keepCopies = keepPictures;
    std::string error;
    devices->renderer_ = gl::GlRenderDevice::create(callbacks, options, &error);
    if (!devices->renderer_) {
        std::fprintf(stderr, "glimmer: WebGL: %s\n", error.c_str());
        return nullptr;
    }
    return devices;
}

std::unique_ptr<headless::Backend> scriptBackend(int width, int height) {
    return std::make_unique<ScriptBackend>(width, height);
}

Devices& devicesOf(headless::Backend& scriptBackend) {
    return static_cast<ScriptBackend&>(scriptBackend).devices();
}

}  // namespace webhost
