// Touches and single-touch listeners: what a node holds to take touches.
#pragma once

#include <functional>

#include "platform/engine/core/base.h"

namespace eng {

class Node;

struct Touch {
    int id = 0;
    Vec2 location;       // design coordinates (origin lower left, y up)
    Vec2 startLocation;  // where the touch began
    Vec2 previousLocation;
    Vec2 getLocation() const { return location; }
};

// One listener handles one touch at a time per finger: moved, ended and
// cancelled arrive only for touches whose began it claimed (returned true).
class TouchListener : public Ref {
public:
    static TouchListener* create();
    std::function<bool(Touch&)> onTouchBegan;
    std::function<void(Touch&)> onTouchMoved;
    std::function<void(Touch&)> onTouchEnded;
    std::function<void(Touch&)> onTouchCancelled;
    // A claimed touch is not offered to listeners of lower priority.
    void setSwallowTouches(bool s) { swallow_ = s; }
    void setEnabled(bool e) { enabled_ = e; }
    bool isEnabled() const { return enabled_; }

private:
    TouchListener() = default;
    bool swallow_ = false;
    bool enabled_ = true;
    Node* node_ = nullptr;
    friend class Node;
    friend class TouchDispatcher;
};

enum class TouchPhase { Began, Moved, Ended, Cancelled };

}  // namespace eng
