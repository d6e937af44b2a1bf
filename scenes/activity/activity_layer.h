// What the three activity scenes (spa, makeup table, dress-up room) share: the
// screen geometry and its design coordinates, one way to add a scaled sprite,
// the hit test, the parking points, the sound-gated effect, particle bursts and
// the registration of the scene's single-touch listener.
#pragma once

#include <string>

#include "platform/engine/engine.h"

namespace activity {

// Raw points far outside every screen, not scaled, where unused nodes wait.
inline constexpr eng::Vec2 kParkedItems{5000, 5000};
inline constexpr eng::Vec2 kParkedMarkers{10000, 10000};
inline constexpr eng::Vec2 kParkedEmitters{2000, 2000};

// Whether the point lies in the node's box (in its parent's coordinates),
// whether the node is shown, hidden or transparent.
inline bool hit(const eng::Node* node, eng::Vec2 point) {
    return node->getBoundingBox().containsPoint(point);
}

// Plays a sound effect once, and only while sound is switched on.
void playEffect(const char* file);

// A sprite of `file` named `name`, at `position` (layer points) and the given
// scale, added to `parent` at z.
eng::Sprite* addSprite(eng::Node* parent, const std::string& name, const std::string& file,
                       eng::Vec2 position, int z, float scaleX, float scaleY);

}  // namespace activity

class ActivityLayer : public eng::Layer {
public:
    eng::Size visibleSize{};
    float scaleFactorX = 0;
    float scaleFactorY = 0;
    eng::TouchListener* touchListener = nullptr;

    // Called just before another scene replaces this one: the touches of
    // this scene end with no callback, so what a finger holds goes back.
    virtual void willLeave() {}
    // Called after the toolbar's sound item has switched sound on or off.
    virtual void soundSwitched() {}

protected:
    // The spa asks the engine for the visible size, the makeup table and the
    // dress-up room for the window size; under the show-all policy both are
    // the design size.
    enum class SizeSource { Visible, Window };
    enum class LogFactors { No, Yes };
    // Reads visibleSize, logs "Width=%f" and "Height=%f", computes the two
    // factors and, when asked, logs them.
    void readGeometry(SizeSource source, LogFactors logFactors);

    // Design point (x, y) through the visible size.
    eng::Vec2 at(float x, float y) const;
    // The point moved by (dx, dy) design units.
    eng::Vec2 offsetBy(eng::Vec2 point, float dx, float dy) const;

    // A sprite at `position` (layer points), scaled by the two factors.
    eng::Sprite* addSprite(eng::Node* parent, const std::string& name, const std::string& file,
                           eng::Vec2 position, int z);
    // A new emitter of `plist` at `position` with the given scale, at z.
    eng::ParticleSystem* addBurst(const char* plist, eng::Vec2 position, float scaleX, float scaleY, int z);

    // Creates the single-touch listener that swallows its touches, binds the
    // scene's handlers, registers it with this layer's scene-graph priority
    // and keeps it in touchListener.
    template <class Scene>
    void listenToTouches(bool (Scene::*began)(eng::Touch&), void (Scene::*movedTo)(eng::Touch&),
                         void (Scene::*ended)(eng::Touch&), void (Scene::*cancelled)(eng::Touch&) = nullptr) {
        auto* scene = static_cast<Scene*>(this);
        touchListener = eng::TouchListener::create();
        touchListener->setSwallowTouches(true);
        touchListener->onTouchBegan = [scene, began](eng::Touch& t) { return (scene->*began)(t); };
        touchListener->onTouchMoved = [scene, movedTo](eng::Touch& t) { (scene->*movedTo)(t); };
        touchListener->onTouchEnded = [scene, ended](eng::Touch& t) { (scene->*ended)(t); };
        if (cancelled)
            touchListener->onTouchCancelled = [scene, cancelled](eng::Touch& t) { (scene->*cancelled)(t); };
        addTouchListener(touchListener);
    }
};
