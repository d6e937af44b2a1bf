// Small pieces the dress-up scene's files share.
#pragma once

#include "app/globals.h"
#include "platform/engine/engine.h"

namespace dressup {

// Raw point outside every screen where unused drawer items wait.
inline constexpr eng::Vec2 kParked{5000, 5000};

// Every effect of the scene: once, and only while sound is on.
inline void playEffect(const char* file) {
    if (MUSIC == 1) eng::Audio::instance().playEffect(file);
}

}  // namespace dressup
