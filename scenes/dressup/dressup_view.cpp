#include "scenes/dressup/dressup_view.h"

#include "app/scene_scaffold.h"

dressup_view* dressup_view::create() { return game::createLayer<dressup_view>(); }

eng::Scene* dressup_view::createScene() { return game::createSceneWith<dressup_view>(); }

// Not built yet: an empty layer.
bool dressup_view::init() { return eng::Layer::init(); }
