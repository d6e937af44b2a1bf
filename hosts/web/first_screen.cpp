#include "hosts/web/first_screen.h"

#include <utility>

#include "hosts/web/page_bridge.h"
#include "platform/engine/engine.h"

namespace webhost {
namespace {

// A quad that shows a whole picture at its own size.
eng::Quad wholePicture(const eng::Texture& t) {
    eng::Quad q;
    q.texture = t.handle;
    q.blend = eng::BlendMode::Alpha;
    const float w = t.part.size.width, h = t.part.size.height;
    q.v[0] = {0, 0, 0, 0, 255, 255, 255, 255};
    q.v[1] = {0, h, 0, 1, 255, 255, 255, 255};
    q.v[2] = {w, 0, 1, 0, 255, 255, 255, 255};
    q.v[3] = {w, h, 1, 1, 255, 255, 255, 255};
    return q;
}

}  // namespace

FirstScreenWarmUp::FirstScreenWarmUp(Devices& devices) : devices_(devices), files_(firstScreenFiles()) {}

// The browser does its share of a picture's upload when it is first drawn, and
// compiles the module's code as it first runs, so each kind of work is done
// once here.
void FirstScreenWarmUp::prepareFile(const std::string& file) {
    if (file.ends_with(".png")) {
        eng::textures().preload(file);
        if (!eng::textures().has(file)) return;
        if (const eng::TexturePtr t = eng::textures().get(file); t->handle)
            quads_.push_back(wholePicture(*t));
    } else if (file.ends_with(".mp3")) {
        // The music the launch starts: judged now, not in the launch frame.
        if (auto bytes = eng::assets().read(file)) devices_.audio().judgeAhead(std::move(*bytes));
    } else if (file.ends_with(".ttf")) {
        if (const auto font = eng::Label::preloadFont(file))
            devices_.decoder().renderText(*font, 30, "0123456789 %", 0, 0, eng::TextAlign::Left,
                                          eng::TextVAlign::Top);
    }
}

bool FirstScreenWarmUp::step() {
    switch (stage_) {
        case Stage::Files:
            if (next_ < files_.size()) {
                prepareFile(files_[next_++]);
                return true;
            }
            stage_ = Stage::Package;
            [[fallthrough]];
        case Stage::Package:
            eng::warmup().readPackage();
            stage_ = Stage::Draw;
            return true;
        case Stage::Draw:
            // Drawn in one step and waited for in the next: the device works
            // on it meanwhile, so the wait is short.
            devices_.renderer().drawFrame(quads_);
            devices_.renderer().drawFrame({});
            stage_ = Stage::Wait;
            return true;
        case Stage::Wait:
            waitForPixels();
            stage_ = Stage::Done;
            return true;
        case Stage::Done:
            break;
    }
    return false;
}

void prepareFirstScreen(Devices& devices) {
    FirstScreenWarmUp warmUp(devices);
    while (warmUp.step()) {
    }
}

}  // namespace webhost
