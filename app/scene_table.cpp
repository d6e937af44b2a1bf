// The one place that knows the scene classes: a scene is added with a name in
// game::SceneName and a row here.
#include "app/scene_table.h"

#include "scenes/dressup/dressup_view.h"
#include "scenes/loading/loading_screen.h"
#include "scenes/makeup/makeup_scene.h"
#include "scenes/spa/spa_view.h"
#include "scenes/title/hello_world_scene.h"

namespace app {
namespace {

using game::SceneName;

constexpr game::SceneRow kScenes[] = {
    {SceneName::Loading, &LoadingScreen::createScene},  //
    {SceneName::Title, &HelloWorldScene::createScene},  //
    {SceneName::Spa, &spa_view::createScene},           //
    {SceneName::MakeUp, &MakeUpScene::createScene},     //
    {SceneName::DressUp, &dressup_view::createScene},
};
static_assert(game::namesEveryScene(kScenes), "one row per scene, in the order of game::SceneName");

}  // namespace

std::span<const game::SceneRow> sceneTable() { return kScenes; }

}  // namespace app
