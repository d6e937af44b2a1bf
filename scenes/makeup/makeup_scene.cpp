#include "scenes/makeup/makeup_scene.h"

#include "app/scene_scaffold.h"

MakeUpScene* MakeUpScene::create() { return game::createLayer<MakeUpScene>(); }

eng::Scene* MakeUpScene::createScene() { return game::createSceneWith<MakeUpScene>(); }

// Not built yet: an empty layer.
bool MakeUpScene::init() { return eng::Layer::init(); }
