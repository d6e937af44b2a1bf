// The sprite stress scene in the browser: the same sprites as the desktop
// benchmark's (10,000 unless the page's ?count= says otherwise), moved by a
// schedule and drawn through the engine's GL renderer on a 768 x 1024 canvas.
// The benchmark page calls stress_frame() once an animation frame (the CPU's
// part of it), then stress_pixels() to wait for the frame's finished pixels,
// and times both against the same sprites drawn with PixiJS.
#include <GLES2/gl2.h>
#include <emscripten.h>

#include <memory>
#include <string>
#include <vector>

#include "bench/stress_model.h"
#include "platform/engine/engine.h"
#include "platform/gl/gl_render_device.h"
#include "platform/web/browser_page.h"

namespace {

constexpr double kFrame = 1.0 / 60;

struct Stress {
    web::CanvasView view{"#canvas"};
    std::unique_ptr<web::GlContext> context;
    std::unique_ptr<gl::GlRenderDevice> renderer;
    explicit Stress(int count) : model(count) {}
    bench::StressModel model;
    eng::TexturePtr pictures[bench::StressModel::kPictures];
    std::vector<eng::Sprite*> sprites;
    eng::DrawContext ctx;
    double engineMs = 0;
    // The last frame's parts: the update (the schedule that moves the sprites
    // included), the draw list, and the submission through WebGL.
    double partsMs[3] = {};

    void move() {
        const auto t = static_cast<float>(eng::director().gameTime());
        for (int i = 0; i < model.count(); ++i) {
            const bench::StressPose p = model.at(i, t);
            eng::Sprite* s = sprites[static_cast<size_t>(i)];
            s->setPosition(p.x, p.y);
            s->setRotation(p.rotation);
            s->setOpacity(p.alpha);
        }
    }
};
Stress* gStress = nullptr;

}  // namespace

// One frame: the engine's work, then its submission through WebGL. Returns
// the CPU time of the frame in milliseconds; stress_engine_ms() its engine part.
extern "C" EMSCRIPTEN_KEEPALIVE double stress_frame() {
    const double start = emscripten_get_now();
    eng::Director& director = eng::director();
    director.mainLoop(kFrame);
    const double updated = emscripten_get_now();
    eng::buildFrame(gStress->ctx);
    const double built = emscripten_get_now();
    gStress->engineMs = built - start;
    gStress->renderer->drawFrame(gStress->ctx.quads);
    const double end = emscripten_get_now();
    gStress->partsMs[0] = updated - start;
    gStress->partsMs[1] = built - updated;
    gStress->partsMs[2] = end - built;
    return end - start;
}

extern "C" EMSCRIPTEN_KEEPALIVE double stress_part_ms(int part) {
    return part >= 0 && part < 3 ? gStress->partsMs[part] : 0;
}

extern "C" EMSCRIPTEN_KEEPALIVE double stress_engine_ms() { return gStress->engineMs; }

// Waits for the last frame's pixels: a one-pixel read has to (glFinish only
// flushes in a browser).
extern "C" EMSCRIPTEN_KEEPALIVE void stress_pixels() {
    uint8_t pixel[4];
    glReadPixels(0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
}

int main() {
    const int count = EM_ASM_INT({
        const n = Number(new URLSearchParams(location.search).get('count'));
        return n > 0 ? n : 10000;
    });
    gStress = new Stress(count);  // lives as long as the page
    gStress->view.setFixedSize(768, 1024);
    gStress->context = web::GlContext::create(
        "#canvas", [] {}, [] {});
    if (!gStress->context) return 1;
    std::string error;
    gStress->renderer =
        gl::GlRenderDevice::create({[] { return gStress->view.frameSize(); }, {}},
                                   {.instancing = gStress->context->drawsInstances()}, &error);
    if (!gStress->renderer) return 1;
    // The frame is built here and handed to the renderer, as eng::drawFrame would.
    gStress->ctx.deviceTurns = gStress->renderer->turnsQuads();
    eng::Director& director = eng::director();
    director.setView(&gStress->view);
    director.setDesignResolutionSize(768, 1024, eng::ResolutionPolicy::ShowAll);
    director.startAnimation();
    eng::textures().setDevice(gStress->renderer.get());
    for (int k = 0; k < bench::StressModel::kPictures; ++k)
        gStress->pictures[k] = eng::textures().fromImage(bench::StressModel::picture(k));
    eng::Scene* scene = eng::Scene::create();
    eng::Layer* layer = eng::Layer::create();
    scene->addChild(layer);
    for (int i = 0; i < gStress->model.count(); ++i) {
        gStress->sprites.push_back(
            eng::Sprite::createWithTexture(gStress->pictures[gStress->model.pictureOf(i)]));
        layer->addChild(gStress->sprites.back());
    }
    layer->schedule([](float) { gStress->move(); }, 0, "move");
    director.runWithScene(scene);
    EM_ASM({ window.stressReady = true; });
    return 0;
}
