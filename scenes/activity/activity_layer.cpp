// The pieces the activity scenes share (see activity_layer.h).
#include "scenes/activity/activity_layer.h"

#include "game/button_wobbles.h"
#include "game/globals.h"
#include "game/scene_scaffold.h"
#include "platform/engine/engine_context.h"

namespace activity {

void playEffect(const char* file) {
    if (MUSIC == 1) eng::audio().playEffect(file, false, 1.0f, 0.0f, 1.0f);
}

eng::Sprite* addSprite(eng::Node* parent, const std::string& name, const std::string& file,
                       eng::Vec2 position, int z, float scaleX, float scaleY) {
    eng::Sprite* sprite = eng::Sprite::create(file);
    sprite->setName(name);
    sprite->setPosition(position);
    sprite->setScale(scaleX, scaleY);
    parent->addChild(sprite, z);
    return sprite;
}

}  // namespace activity

void ActivityLayer::readGeometry() {
    auto& director = eng::director();
    const bool visible = traits_.sizeSource == activity::Traits::SizeSource::Visible;
    visibleSize = visible ? director.getVisibleSize() : director.getWinSize();
    game::logSceneSize(visibleSize);
    scaleFactorX = visibleSize.width / 768.0f;
    scaleFactorY = visibleSize.height / 1024.0f;
    if (traits_.logScaleFactors) game::logScaleFactors(scaleFactorX, scaleFactorY);
}

eng::Vec2 ActivityLayer::at(float x, float y) const { return game::designPoint(visibleSize, x, y); }

eng::Vec2 ActivityLayer::offsetBy(eng::Vec2 point, float dx, float dy) const {
    return {point.x + dx * scaleFactorX, point.y + dy * scaleFactorY};
}

eng::Sprite* ActivityLayer::addSprite(eng::Node* parent, const std::string& name, const std::string& file,
                                      eng::Vec2 position, int z) {
    return activity::addSprite(parent, name, file, position, z, scaleFactorX, scaleFactorY);
}

eng::ParticleSystem* ActivityLayer::addBurst(const char* plist, eng::Vec2 position, float scaleX,
                                             float scaleY, int z) {
    eng::ParticleSystem* emitter = eng::ParticleSystem::create(plist);
    emitter->setPosition(position);
    emitter->setScale(scaleX, scaleY);
    addChild(emitter, z);
    return emitter;
}
