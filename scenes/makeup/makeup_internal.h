// Pieces shared by the makeup table's creation, drawers, selection and tools.
#pragma once

#include "app/globals.h"
#include "platform/engine/audio.h"
#include "platform/engine/base.h"

namespace makeup {

// One tool page, in design units: the distance a page layer slides.
constexpr float kPageWidth = 750;
// Raw positions far outside the screen, not scaled.
constexpr eng::Vec2 kThumbnailParking{5000, 5000};
constexpr eng::Vec2 kTipParking{10000, 10000};

// Every effect of the scene is silent while sound is switched off.
inline void playEffect(const char* file) {
    if (MUSIC == 1) eng::Audio::instance().playEffect(file);
}

}  // namespace makeup
