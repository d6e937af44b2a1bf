// The four-item toolbar every activity scene carries: menu folds and unfolds
// the column, reset rebuilds the scene, sound switches all sound, home goes to
// the title screen.
//
// A scene derives from SceneToolbar<Itself> next to eng::Layer. It provides
//   static eng::Scene* createScene();                 // what reset rebuilds
//   static constexpr float kToolbarColumnX;           // -300 left, 310 right
//   static constexpr ToolbarSound kToolbarSound;      // sound rule at creation
//   void soundSwitched();                             // after the sound item
// and calls buildToolbar() during its creation and foldOnTouch() first in its
// touch-began handler.
#pragma once

#include "platform/engine/engine.h"

enum class ToolbarSound {
    // Plays "BG.mp3" and sets the effects volume (5.0 on, 0 off).
    Spa,
    // Sets only the music volume (1.0 on, 0 off).
    VolumeOnly,
};

namespace toolbar {

// Everything the four methods share, independent of the scene class.
struct Items {
    eng::MenuItemImage* menuItem = nullptr;
    eng::MenuItemImage* resetItem = nullptr;
    eng::MenuItemImage* soundItem = nullptr;
    eng::MenuItemImage* homeItem = nullptr;
    eng::Menu* toolbarMenu = nullptr;
    bool toolbarClosed = true;
};

struct Hooks {
    eng::Node* layer;
    float columnX;
    ToolbarSound sound;
    float scaleFactorX, scaleFactorY;
    void (*menuMethod)(void* scene);
    void (*resetMethod)(void* scene);
    void (*soundMethod)(void* scene);
    void (*homeMethod)(void* scene);
    void* scene;
};

void build(Items& items, const Hooks& hooks);
void menu(Items& items, const Hooks& hooks);
void reset(Items& items, const Hooks& hooks, eng::Scene* (*createSame)());
void sound(Items& items, const Hooks& hooks);
void home(Items& items, const Hooks& hooks);
void fold(Items& items, const Hooks& hooks);
void unfold(Items& items, const Hooks& hooks);

}  // namespace toolbar

template <class SceneT>
class SceneToolbar : public toolbar::Items {
public:
    void menu_method() { toolbar::menu(*this, hooks()); }
    void reset_method() { toolbar::reset(*this, hooks(), &SceneT::createScene); }
    void sound_method() {
        toolbar::sound(*this, hooks());
        static_cast<SceneT*>(this)->soundSwitched();
    }
    void home_method() { toolbar::home(*this, hooks()); }

protected:
    // Builds the menu into the scene's layer at z 150, folds it and matches
    // the sound state to MUSIC.
    void buildToolbar(float scaleFactorX, float scaleFactorY) {
        factorX_ = scaleFactorX;
        factorY_ = scaleFactorY;
        toolbar::build(*this, hooks());
    }

    // First step of the scene's touch-began handler: folds an unfolded toolbar
    // silently, without the menu item's wobble.
    void foldOnTouch() {
        if (!toolbarClosed) toolbar::fold(*this, hooks());
    }

private:
    float factorX_ = 1, factorY_ = 1;

    toolbar::Hooks hooks() {
        auto* self = static_cast<SceneT*>(this);
        return {self,
                SceneT::kToolbarColumnX,
                SceneT::kToolbarSound,
                factorX_,
                factorY_,
                [](void* s) { static_cast<SceneT*>(s)->menu_method(); },
                [](void* s) { static_cast<SceneT*>(s)->reset_method(); },
                [](void* s) { static_cast<SceneT*>(s)->sound_method(); },
                [](void* s) { static_cast<SceneT*>(s)->home_method(); },
                self};
    }
};
