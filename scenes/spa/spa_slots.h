// How the spa's tables name a node: a field of the scene of its own, or a
// part of one of the four washing sets.
#pragma once

#include "scenes/spa/spa_view.h"

namespace spa {

template <eng::Sprite* spa_view::*field>
eng::Sprite*& own(spa_view& scene) {
    return scene.*field;
}

template <int wash, eng::Sprite* spa_view::Wash::*part>
eng::Sprite*& ofWash(spa_view& scene) {
    return scene.washes[wash].*part;
}

}  // namespace spa
