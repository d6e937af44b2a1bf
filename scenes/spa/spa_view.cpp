#include "scenes/spa/spa_view.h"

#include "app/scene_scaffold.h"

spa_view* spa_view::create() { return game::createLayer<spa_view>(); }

eng::Scene* spa_view::createScene() { return game::createSceneWith<spa_view>(); }

// Not built yet: an empty layer.
bool spa_view::init() { return eng::Layer::init(); }
