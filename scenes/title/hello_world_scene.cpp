#include "scenes/title/hello_world_scene.h"

#include "app/scene_scaffold.h"

HelloWorldScene* HelloWorldScene::create() { return game::createLayer<HelloWorldScene>(); }

eng::Scene* HelloWorldScene::createScene() { return game::createSceneWith<HelloWorldScene>(); }

// Not built yet: an empty layer.
bool HelloWorldScene::init() { return eng::Layer::init(); }
