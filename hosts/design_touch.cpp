#include "hosts/design_touch.h"

#include <algorithm>

#include "platform/engine/engine_context.h"

namespace hosts {

eng::Vec2 designToWindowPixel(eng::Vec2 design, eng::Size window) {
    const eng::Size area = eng::director().getDesignSize();
    const float scale = std::min(window.width / area.width, window.height / area.height);
    const float left = (window.width - area.width * scale) / 2,
                top = (window.height - area.height * scale) / 2;
    return {left + design.x * scale, top + (area.height - design.y) * scale};
}

void queueDesignTouch(eng::TouchPhase phase, int finger, eng::Vec2 design, eng::Size window) {
    eng::director().queueTouch(phase, finger, designToWindowPixel(design, window));
}

}  // namespace hosts
