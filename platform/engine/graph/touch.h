// The routing of touches to the listeners of the running scene.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <vector>

#include "platform/engine/core/base.h"
#include "platform/engine/graph/touch_listener.h"
#include "platform/engine/graph/tree_state.h"

namespace eng {

// Routes touches of the running scene to listeners in scene-graph priority
// order (the node drawn last is asked first).
class TouchDispatcher final : public detail::NodeWatcher {
public:
    explicit TouchDispatcher(const detail::Stage& stage) : stage_(stage) {}
    // Called by the director with design coordinates.
    void dispatch(TouchPhase phase, int id, Vec2 location);
    // Forgets every claimed touch (a scene change or a fade in progress).
    void reset();
    // Cancels every touch still held, each through its listeners' cancelled
    // callback at its last location, as a device does when the application
    // leaves the screen under the fingers.
    void cancelHeld();
    // Removes the node's listeners (node destroyed).
    void forgetNode(Node* node) override;

private:
    struct Finger {
        Touch touch;
        std::vector<TouchListener*> claims;  // retained, in the order they claimed
    };
    void began(int id, Vec2 location);
    void followUp(TouchPhase phase, int id, Vec2 location);
    // Retained listeners of the running scene, the one asked first first.
    std::vector<TouchListener*> listenersByPriority() const;
    const detail::Stage& stage_;
    std::map<int, Finger> fingers_;
    uint64_t generation_ = 0;  // grows with every reset
};

}  // namespace eng
