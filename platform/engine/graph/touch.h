// Touches and single-touch listeners.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <vector>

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
    bool isSwallowTouches() const { return swallow_; }
    void setEnabled(bool e) { enabled_ = e; }
    bool isEnabled() const { return enabled_; }
    Node* getNode() const { return node_; }

private:
    TouchListener() = default;
    bool swallow_ = false;
    bool enabled_ = true;
    Node* node_ = nullptr;
    friend class Node;
    friend class TouchDispatcher;
};

enum class TouchPhase { Began, Moved, Ended, Cancelled };

// Routes touches of the running scene to listeners in scene-graph priority
// order (the node drawn last is asked first).
class TouchDispatcher {
public:
    // Called by the director with design coordinates.
    void dispatch(TouchPhase phase, int id, Vec2 location);
    // Forgets every claimed touch (a scene change or a fade in progress).
    void reset();
    // Cancels every touch still held, each through its listeners' cancelled
    // callback at its last location, as a device does when the application
    // leaves the screen under the fingers.
    void cancelHeld();
    // Removes the node's listeners (node destroyed).
    void forgetNode(Node* node);

private:
    struct Finger {
        Touch touch;
        std::vector<TouchListener*> claims;  // retained, in the order they claimed
    };
    void began(int id, Vec2 location);
    void followUp(TouchPhase phase, int id, Vec2 location);
    // Retained listeners of the running scene, the one asked first first.
    static std::vector<TouchListener*> listenersByPriority();
    std::map<int, Finger> fingers_;
    uint64_t generation_ = 0;  // grows with every reset
};

}  // namespace eng
