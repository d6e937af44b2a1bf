// The toolbar's build, its fold and unfold, and its four methods.
#include "app/globals.h"
#include "app/navigation.h"
#include "app/sound_switch.h"
#include "scenes/activity/activity_layer.h"
#include "scenes/toolbar/scene_toolbar.h"

namespace toolbar {
namespace {

constexpr int kMenuZ = 150;
// The menu item stays at this height and the other three fold onto it. Unfolded, the column runs
// 250, 120, -10, -140, a step of 130 design units.
constexpr float kFoldedY = 250;
constexpr float kResetY = 120;
constexpr float kSoundY = -10;
constexpr float kHomeY = -140;
constexpr float kFoldSeconds = 0.5f;
constexpr float kWobbleStep = 0.1f;

// Turns a design position into a scaled one: column -300 and y 120 with factors 1.5 and 2 give
// (-450, 240).
eng::Vec2 place(const Hooks& h, float y) { return {h.columnX * h.scaleFactorX, y * h.scaleFactorY}; }

// The wobble's ScaleTo takes a single number, so the two factors are averaged: 1 and 1.5 give
// 1.25.
float meanFactor(const Hooks& h) { return (h.scaleFactorX + h.scaleFactorY) / 2; }

eng::MenuItemImage* makeItem(const char* picture, const char* name, const Hooks& h, float y,
                             void (*method)(void*)) {
    void* scene = h.scene;
    // Captures copies of the method and the scene pointer, not h: hooks() returns a temporary that
    // is gone once build returns, while the callback runs on later taps. The scene itself must
    // outlive the item.
    auto* item = eng::MenuItemImage::create(picture, picture, [method, scene](eng::Node*) { method(scene); });
    item->setName(name);
    item->setPosition(place(h, y));
    item->setScale(h.scaleFactorX, h.scaleFactorY);
    return item;
}

void wobble(eng::MenuItemImage* item, const Hooks& h) {
    const float m = meanFactor(h);
    item->runAction(eng::Sequence::create(
        {eng::ScaleTo::create(kWobbleStep, 1.2f * m), eng::ScaleTo::create(kWobbleStep, m)}));
}

void moveItem(eng::MenuItemImage* item, eng::Vec2 to, bool enabled) {
    item->runAction(eng::MoveTo::create(kFoldSeconds, to));
    // Takes effect at once, while the move lasts half a second: a folding item stops responding
    // immediately, and an unfolding one can be tapped on its way.
    item->setEnabled(enabled);
}

void playClick() { activity::playEffect("Earings.mp3"); }

// Applies MUSIC without changing it, so a newly built scene takes over the state left by the last
// one. It needs soundItem, which build creates first.
void matchSoundState(Items& items, const Hooks& h) {
    auto& audio = eng::Audio::instance();
    if (h.sound == ToolbarSound::Spa) {
        if (MUSIC == 1) {
            audio.playBackgroundMusic("BG.mp3", true);
            audio.resumeBackgroundMusic();
            items.soundItem->setNormalImage("music_on.png");
            audio.setEffectsVolume(game::kSpaEffectsVolume);
        } else {
            items.soundItem->setNormalImage("music_off.png");
            audio.pauseBackgroundMusic();
            audio.setEffectsVolume(0);
        }
        return;
    }
    // A VolumeOnly scene neither starts nor pauses the track and leaves the effects volume as it
    // was.
    if (MUSIC == 1) {
        audio.setBackgroundMusicVolume(1.0f);
        items.soundItem->setNormalImage("music_on.png");
    } else {
        audio.setBackgroundMusicVolume(0);
        items.soundItem->setNormalImage("music_off.png");
    }
}

}  // namespace

void build(Items& items, const Hooks& h) {
    items.menuItem = makeItem("menu.png", "menuItem", h, kFoldedY, h.menuMethod);
    items.resetItem = makeItem("reset.png", "resetItem", h, kResetY, h.resetMethod);
    items.soundItem = makeItem("music_on.png", "soundItem", h, kSoundY, h.soundMethod);
    items.homeItem = makeItem("home.png", "homeItem", h, kHomeY, h.homeMethod);
    items.toolbarMenu = eng::Menu::create({items.homeItem, items.soundItem, items.resetItem, items.menuItem});
    items.toolbarMenu->setName("toolbarMenu");
    h.layer->addChild(items.toolbarMenu, kMenuZ);
    // The items were created at their unfolded places, so the toolbar first appears open and folds
    // itself within half a second.
    fold(items, h);
    matchSoundState(items, h);
}

void fold(Items& items, const Hooks& h) {
    // The three items share the menu item's place and are disabled, so a tap on the pile is left
    // to the menu item.
    moveItem(items.homeItem, place(h, kFoldedY), false);
    moveItem(items.soundItem, place(h, kFoldedY), false);
    moveItem(items.resetItem, place(h, kFoldedY), false);
    // Set when the move starts, not when it ends, so a second tap during the animation already
    // turns it round.
    items.toolbarClosed = true;
}

void unfold(Items& items, const Hooks& h) {
    moveItem(items.homeItem, place(h, kHomeY), true);
    moveItem(items.soundItem, place(h, kSoundY), true);
    moveItem(items.resetItem, place(h, kResetY), true);
    items.toolbarClosed = false;
}

void menu(Items& items, const Hooks& h) {
    playClick();
    wobble(items.menuItem, h);
    if (items.toolbarClosed) {
        unfold(items, h);
    } else {
        fold(items, h);
    }
}

void reset(Items& items, const Hooks& h, eng::Scene* (*createSame)()) {
    // The click and the wobble start before the scene change, while this scene's items are still
    // in place.
    playClick();
    wobble(items.resetItem, h);
    game::openAgain(createSame, game::kSceneFade);
}

void home(Items& items, const Hooks& h) {
    playClick();
    wobble(items.homeItem, h);
    game::openTitle(game::kSceneFade);
}

// The click sounds when sound goes off and stays silent when it comes on.
void sound(Items& items, const Hooks& h) {
    // Has to come before MUSIC flips, because the click is judged by the state before the tap.
    playClick();
    wobble(items.soundItem, h);
    auto& audio = eng::Audio::instance();
    if (MUSIC == 1) {
        audio.setBackgroundMusicVolume(0);
        items.soundItem->setNormalImage("music_off.png");
        MUSIC = 0;
    } else {
        audio.setBackgroundMusicVolume(1.0f);
        items.soundItem->setNormalImage("music_on.png");
        MUSIC = 1;
        // The music may have been stopped on the title screen or paused by a
        // spa created while sound was off, and that spa muted the effects.
        game::makeMusicAudible();
        game::makeEffectsAudible(h.sound == ToolbarSound::Spa ? game::kSpaEffectsVolume : -1);
    }
}

}  // namespace toolbar
