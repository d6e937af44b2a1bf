// What the three activity scenes (spa, makeup table, dress-up room) share: the
// screen geometry and its design coordinates, one way to add a scaled sprite,
// the hit test, the parking points, the sound-gated effect, particle bursts,
// the registration of the scene's single-touch listener, and the four-item
// toolbar (menu folds and unfolds the column, reset rebuilds the scene, sound
// switches all sound, home goes to the title screen).
#pragma once

#include <concepts>
#include <span>
#include <string>

#include "platform/engine/engine.h"

class ActivityLayer;

namespace activity {

// A scene the activity layer's templates may treat as itself.
template <class Scene>
concept ActivityScene = std::derived_from<Scene, ActivityLayer>;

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

// A sprite a scene makes at creation: its field and name, its picture at a
// design point, its z and its start opacity, and the layer of the scene it
// goes into (null: the scene itself).
template <class Scene>
struct SpriteRow {
    eng::Sprite* Scene::*field;
    const char* name;
    const char* file;
    float x, y;
    int z;
    int opacity = 255;
    eng::Layer* Scene::*layer = nullptr;
};

// How an activity scene differs from the others in what the shared layer
// does for it, given once when the scene is constructed.
struct Traits {
    // The spa asks the engine for the visible size, the makeup table and the
    // dress-up room for the window size; under the show-all policy both are
    // the design size.
    enum class SizeSource { Visible, Window };
    enum class ToolbarSound {
        VolumeOnly,  // sets only the music volume (1.0 on, 0 off)
        Spa,         // plays "BG.mp3" and sets the effects volume (5.0 on, 0 off)
    };
    float toolbarColumnX = 310;  // the toolbar's x relative to the screen centre
    ToolbarSound toolbarSound = ToolbarSound::VolumeOnly;
    SizeSource sizeSource = SizeSource::Window;
    bool logScaleFactors = true;  // log "scaleFactorx==%f" and "scaleFactory==%f" at creation
};

}  // namespace activity

class ActivityLayer : public eng::Layer {
public:
    explicit ActivityLayer(const activity::Traits& traits) : traits_(traits) {}

    eng::Size visibleSize{};
    float scaleFactorX = 0;
    float scaleFactorY = 0;
    eng::TouchListener* touchListener = nullptr;

    eng::MenuItemImage* menuItem = nullptr;
    eng::MenuItemImage* resetItem = nullptr;
    eng::MenuItemImage* soundItem = nullptr;
    eng::MenuItemImage* homeItem = nullptr;
    eng::Menu* toolbarMenu = nullptr;
    bool toolbarClosed = true;

    // The toolbar items' callbacks.
    void menu_method();
    void reset_method();
    void sound_method();
    void home_method();

    // A new emitter of `plist` at `position` with the given scale, at z.
    eng::ParticleSystem* addBurst(const char* plist, eng::Vec2 position, float scaleX, float scaleY, int z);

protected:
    // The new scene the toolbar's reset opens.
    virtual eng::Scene* createSameScene() const = 0;
    // Called after the sound item has switched sound on or off.
    virtual void soundSwitched() {}

    // Builds the menu into this layer at z 150, folds it and matches the
    // sound state to MUSIC; called once during creation.
    void buildToolbar();
    // First step of the scene's touch-began handler: folds an unfolded
    // toolbar silently, without the menu item's wobble.
    void foldOnTouch();
    // A uniform scale to 1.2 times the mean factor and back, 0.1 s each.
    void wobble(eng::Node* node) const;

    // Reads visibleSize from the traits' source, logs "Width=%f" and
    // "Height=%f", computes the two factors and, when the traits ask, logs them.
    void readGeometry();

    // Design point (x, y) through the visible size.
    eng::Vec2 at(float x, float y) const;
    // The point moved by (dx, dy) design units.
    eng::Vec2 offsetBy(eng::Vec2 point, float dx, float dy) const;

    // A sprite at `position` (layer points), scaled by the two factors.
    eng::Sprite* addSprite(eng::Node* parent, const std::string& name, const std::string& file,
                           eng::Vec2 position, int z);
    // Makes the rows' sprites in their order, scaled by the two factors.
    template <activity::ActivityScene Scene>
    void addRows(std::span<const activity::SpriteRow<Scene>> rows) {
        auto* scene = static_cast<Scene*>(this);
        for (const activity::SpriteRow<Scene>& row : rows) {
            eng::Node* parent = row.layer ? static_cast<eng::Node*>(scene->*row.layer) : this;
            eng::Sprite* sprite = addSprite(parent, row.name, row.file, at(row.x, row.y), row.z);
            if (row.opacity != 255) sprite->setOpacity(row.opacity);
            scene->*row.field = sprite;
        }
    }

    // Creates the single-touch listener that swallows its touches, binds the
    // scene's handlers, registers it with this layer's scene-graph priority
    // and keeps it in touchListener.
    template <activity::ActivityScene Scene>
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

private:
    const activity::Traits traits_;

    eng::Vec2 toolbarPlace(float y) const;
    eng::MenuItemImage* makeToolbarItem(const char* picture, const char* name, float y,
                                        void (ActivityLayer::*method)());
    void matchSoundState();
    void foldToolbar();
    void unfoldToolbar();
};
