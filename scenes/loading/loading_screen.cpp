#include "scenes/loading/loading_screen.h"

#include "app/scene_scaffold.h"

LoadingScreen* LoadingScreen::create() { return game::createLayer<LoadingScreen>(); }

eng::Scene* LoadingScreen::createScene() { return game::createSceneWith<LoadingScreen>(); }

// Not built yet: an empty layer.
bool LoadingScreen::init() { return eng::Layer::init(); }
