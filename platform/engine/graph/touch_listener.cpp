#include "platform/engine/graph/touch_listener.h"

namespace eng {

TouchListener* TouchListener::create() {
    auto* l = new TouchListener();
    l->autorelease();
    return l;
}

}  // namespace eng
