// Every scene of the game and the class that makes it, one row a scene.
#pragma once

#include <span>

#include "game/navigation.h"

namespace app {

std::span<const game::SceneRow> sceneTable();

}  // namespace app
