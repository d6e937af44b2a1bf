// The toolbar of the activity layer: its build, its fold and unfold, and its
// four methods.
#include "game/globals.h"
#include "game/navigation.h"
#include "game/sound_switch.h"
#include "platform/engine/engine_context.h"
#include "scenes/activity/activity_layer.h"

namespace {

constexpr int kMenuZ = 150;
constexpr float kFoldedY = 250;
constexpr float kResetY = 120;
constexpr float kSoundY = -10;
constexpr float kHomeY = -140;
constexpr float kFoldSeconds = 0.5f;

void moveItem(eng::MenuItemImage* item, eng::Vec2 to, bool enabled) {
    item->runAction(eng::MoveTo::create(kFoldSeconds, to));
    item->setEnabled(enabled);
}

void playClick() { activity::playEffect("Earings.mp3"); }

}  // namespace

eng::Vec2 ActivityLayer::toolbarPlace(float y) const {
    return {traits_.toolbarColumnX * scaleFactorX, y * scaleFactorY};
}

void ActivityLayer::wobble(eng::Node* node) const {
    const float m = (scaleFactorX + scaleFactorY) / 2;
    node->runAction(
        eng::Sequence::create({eng::ScaleTo::create(0.1f, 1.2f * m), eng::ScaleTo::create(0.1f, m)}));
}

eng::MenuItemImage* ActivityLayer::makeToolbarItem(const char* picture, const char* name, float y,
                                                   void (ActivityLayer::*method)()) {
    auto* item =
        eng::MenuItemImage::create(picture, picture, [this, method](eng::Node*) { (this->*method)(); });
    item->setName(name);
    item->setPosition(toolbarPlace(y));
    item->setScale(scaleFactorX, scaleFactorY);
    return item;
}

void ActivityLayer::buildToolbar() {
    menuItem = makeToolbarItem("menu.png", "menuItem", kFoldedY, &ActivityLayer::menu_method);
    resetItem = makeToolbarItem("reset.png", "resetItem", kResetY, &ActivityLayer::reset_method);
    soundItem = makeToolbarItem("music_on.png", "soundItem", kSoundY, &ActivityLayer::sound_method);
    homeItem = makeToolbarItem("home.png", "homeItem", kHomeY, &ActivityLayer::home_method);
    toolbarMenu = eng::Menu::create({homeItem, soundItem, resetItem, menuItem});
    toolbarMenu->setName("toolbarMenu");
    addChild(toolbarMenu, kMenuZ);
    foldToolbar();
    matchSoundState();
}

void ActivityLayer::matchSoundState() {
    auto& audio = eng::audio();
    soundItem->setNormalImage(MUSIC == 1 ? "music_on.png" : "music_off.png");
    if (traits_.toolbarSound == activity::Traits::ToolbarSound::VolumeOnly) {
        audio.setBackgroundMusicVolume(MUSIC == 1 ? 1.0f : 0);
    } else if (MUSIC == 1) {
        audio.playBackgroundMusic("BG.mp3", true);
        audio.resumeBackgroundMusic();
        audio.setEffectsVolume(game::kSpaEffectsVolume);
    } else {
        audio.pauseBackgroundMusic();
        audio.setEffectsVolume(0);
    }
}

void ActivityLayer::foldOnTouch() {
    if (!toolbarClosed) foldToolbar();
}

void ActivityLayer::foldToolbar() {
    moveItem(homeItem, toolbarPlace(kFoldedY), false);
    moveItem(soundItem, toolbarPlace(kFoldedY), false);
    moveItem(resetItem, toolbarPlace(kFoldedY), false);
    toolbarClosed = true;
}

void ActivityLayer::unfoldToolbar() {
    moveItem(homeItem, toolbarPlace(kHomeY), true);
    moveItem(soundItem, toolbarPlace(kSoundY), true);
    moveItem(resetItem, toolbarPlace(kResetY), true);
    toolbarClosed = false;
}

void ActivityLayer::menu_method() {
    playClick();
    wobble(menuItem);
    if (toolbarClosed) {
        unfoldToolbar();
    } else {
        foldToolbar();
    }
}

void ActivityLayer::reset_method() {
    playClick();
    wobble(resetItem);
    game::openAgain(createSameScene(), game::kSceneFade);
}

void ActivityLayer::home_method() {
    playClick();
    wobble(homeItem);
    game::openTitle(game::kSceneFade);
}

// The click sounds when sound goes off and stays silent when it comes on.
void ActivityLayer::sound_method() {
    playClick();
    wobble(soundItem);
    auto& audio = eng::audio();
    if (MUSIC == 1) {
        audio.setBackgroundMusicVolume(0);
        soundItem->setNormalImage("music_off.png");
        MUSIC = 0;
    } else {
        audio.setBackgroundMusicVolume(1.0f);
        soundItem->setNormalImage("music_on.png");
        MUSIC = 1;
        // The music may have been stopped on the title screen or paused by a
        // spa created while sound was off, and that spa muted the effects.
        game::makeMusicAudible();
        const bool spa = traits_.toolbarSound == activity::Traits::ToolbarSound::Spa;
        game::makeEffectsAudible(spa ? game::kSpaEffectsVolume : -1);
    }
    soundSwitched();
}
