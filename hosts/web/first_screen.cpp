#include "hosts/web/first_screen.h"

#include <string>
#include <vector>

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

// The browser does its share of a picture's upload when it is first drawn, and
// compiles the module's code as it first runs, so each kind of work is done
// once here.
void prepareFirstScreen(Devices& devices) {
    std::vector<eng::Quad> quads;
    for (const std::string& file : firstScreenFiles()) {
        if (file.ends_with(".png")) {
            eng::textures().preload(file);
            if (!eng::textures().has(file)) continue;
            if (const eng::TexturePtr t = eng::textures().get(file); t->handle)
                quads.push_back(wholePicture(*t));
        } else if (file.ends_with(".ttf")) {
            if (const auto font = eng::Label::preloadFont(file))
                devices.decoder().renderText(*font, 30, "0123456789 %", 0, 0, eng::TextAlign::Left,
                                             eng::TextVAlign::Top);
        }
    }
    eng::warmup().readPackage();
    drawUnseen(devices.renderer(), quads);
}

}  // namespace webhost
