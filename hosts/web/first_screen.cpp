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

// The code the launch frame first runs (pictures, a label and a bar made into
// nodes, the tree walked into a draw list), run once on a tree of its own
// whose quads the warm-up draw shows: the browser compiles the module's code
// as it first runs, and the launch frame then finds it compiled. Nothing of
// the tree reaches the game: it is no scene's, and it goes with the first
// frame's autorelease pass.
void FirstScreenWarmUp::rehearseFrame() {
    eng::Scene* scene = eng::Scene::create();
    eng::Layer* layer = eng::Layer::create();
    scene->addChild(layer);
    const std::string* firstPicture = nullptr;
    for (const std::string& file : files_) {
        if (!file.ends_with(".png") || !eng::textures().has(file)) continue;
        if (!firstPicture) firstPicture = &file;
        eng::Sprite* sprite = eng::Sprite::create(file);
        sprite->setPosition(32, 32);
        sprite->setScale(0.5f, 0.25f);
        layer->addChild(sprite);
    }
    // In the first screen's font, which the warm-up has read: a font the
    // package lacks is the game's to report, once.
    for (const std::string& file : files_) {
        if (!file.ends_with(".ttf") || !eng::assets().holds(file)) continue;
        eng::Label* label = eng::Label::createWithTTF("0 %", file, 30);
        label->setPosition(64, 64);
        layer->addChild(label);
        break;
    }
    if (firstPicture) {
        eng::ProgressBar* bar = eng::ProgressBar::create(eng::Sprite::create(*firstPicture));
        bar->setPercentage(50);
        layer->addChild(bar);
    }
    eng::DrawContext ctx;
    scene->visit(ctx, eng::Affine{}, 1.0f);
    quads_.insert(quads_.end(), ctx.quads.begin(), ctx.quads.end());
}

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
            stage_ = Stage::Rehearse;
            return true;
        case Stage::Rehearse:
            rehearseFrame();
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
