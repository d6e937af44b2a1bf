#include "platform/engine/graph/touch.h"

#include <algorithm>

#include "platform/engine/graph/node.h"
#include "platform/engine/graph/scene.h"
#include "platform/engine/graph/tree_state.h"

namespace eng {
namespace {

// Nodes in drawing order (children with z < 0, the node, then the others).
void collectInDrawOrder(Node* node, std::vector<Node*>& out) {
    const std::vector<Node*>& children = node->getChildren();
    size_t i = 0;
    for (; i < children.size() && children[i]->getLocalZOrder() < 0; ++i)
        collectInDrawOrder(children[i], out);
    out.push_back(node);
    for (; i < children.size(); ++i) collectInDrawOrder(children[i], out);
}

void releaseAll(const std::vector<TouchListener*>& listeners) {
    for (TouchListener* l : listeners) l->release();
}

// Releases the listeners held for one dispatch also when a callback throws (a
// strict run ends on a missing asset from inside a touch).
struct ReleasedAfterDispatch {
    const std::vector<TouchListener*>& listeners;
    ~ReleasedAfterDispatch() { releaseAll(listeners); }
};

}  // namespace

std::vector<TouchListener*> TouchDispatcher::listenersByPriority() const {
    std::vector<TouchListener*> out;
    Scene* scene = stage_.getRunningScene();
    if (!scene) return out;
    std::vector<Node*> nodes;
    collectInDrawOrder(scene, nodes);
    // The node drawn last is asked first; one node's listeners in registration order.
    for (auto it = nodes.rbegin(); it != nodes.rend(); ++it) {
        for (TouchListener* l : (*it)->listeners_) {
            l->retain();
            out.push_back(l);
        }
    }
    return out;
}

void TouchDispatcher::dispatch(TouchPhase phase, int id, Vec2 location) {
    if (phase == TouchPhase::Began) {
        began(id, location);
    } else {
        followUp(phase, id, location);
    }
}

void TouchDispatcher::began(int id, Vec2 location) {
    // A finger that begins again without having ended: its old touch is cancelled.
    if (fingers_.count(id)) followUp(TouchPhase::Cancelled, id, fingers_[id].touch.location);

    const std::vector<TouchListener*> listeners = listenersByPriority();
    const ReleasedAfterDispatch release{listeners};
    const uint64_t generation = generation_;
    const Touch base{id, location, location, location};
    for (TouchListener* l : listeners) {
        if (!l->enabled_ || !l->node_ || !l->node_->isRunning() || !l->onTouchBegan) continue;
        Touch touch = base;
        const bool claimed = l->onTouchBegan(touch);
        // A scene change during the call forgets every touch.
        if (generation != generation_) break;
        if (!claimed) continue;
        Finger& finger = fingers_[id];
        finger.touch = base;
        l->retain();
        finger.claims.push_back(l);
        if (l->swallow_) break;
    }
}

void TouchDispatcher::followUp(TouchPhase phase, int id, Vec2 location) {
    auto it = fingers_.find(id);
    if (it == fingers_.end()) return;
    Finger& finger = it->second;
    finger.touch.previousLocation = finger.touch.location;
    finger.touch.location = location;
    const Touch touch = finger.touch;
    std::vector<TouchListener*> claims;
    if (phase == TouchPhase::Moved) {
        claims = finger.claims;
        for (TouchListener* l : claims) l->retain();
    } else {
        claims.swap(finger.claims);  // the claims end with this touch
        fingers_.erase(it);
    }
    const ReleasedAfterDispatch release{claims};
    const uint64_t generation = generation_;
    for (TouchListener* l : claims) {
        if (generation != generation_) break;
        if (!l->node_) continue;  // its node is gone
        Touch copy = touch;
        switch (phase) {
            case TouchPhase::Moved:
                if (l->onTouchMoved) l->onTouchMoved(copy);
                break;
            case TouchPhase::Ended:
                if (l->onTouchEnded) l->onTouchEnded(copy);
                break;
            case TouchPhase::Cancelled:
                if (l->onTouchCancelled) l->onTouchCancelled(copy);
                break;
            case TouchPhase::Began:
                break;
        }
    }
}

void TouchDispatcher::cancelHeld() {
    std::vector<int> held;
    for (const auto& [id, finger] : fingers_) held.push_back(id);
    // One at a time: a callback may change the scene, which forgets the rest.
    for (int id : held) {
        auto it = fingers_.find(id);
        if (it != fingers_.end()) followUp(TouchPhase::Cancelled, id, it->second.touch.location);
    }
}

void TouchDispatcher::reset() {
    ++generation_;
    std::map<int, Finger> fingers;
    fingers.swap(fingers_);
    for (auto& [id, finger] : fingers) releaseAll(finger.claims);
}

void TouchDispatcher::forgetNode(Node* node) {
    for (auto it = fingers_.begin(); it != fingers_.end();) {
        auto& claims = it->second.claims;
        for (auto c = claims.begin(); c != claims.end();) {
            if ((*c)->node_ == node) {
                (*c)->release();
                c = claims.erase(c);
            } else {
                ++c;
            }
        }
        it = claims.empty() ? fingers_.erase(it) : std::next(it);
    }
}

}  // namespace eng
