// Menus of image items. A menu takes touches on its enabled items before any
// layer listener, and those touches never reach the layer.
#pragma once

#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "platform/engine/graph/sprite.h"
#include "platform/engine/graph/touch.h"

namespace eng {

class MenuItemImage : public Node {
public:
    // Callback runs when a touch that began on the enabled item ends on it.
    static MenuItemImage* create(const std::string& normalFile, const std::string& selectedFile,
                                 std::function<void(Node*)> callback);
    const char* typeName() const override { return "menuItem"; }
    bool hasSize() const override { return true; }

    void setNormalImage(const std::string& file);
    const std::string& getNormalFile() const;
    const std::string& getSelectedFile() const;
    void setEnabled(bool e);
    bool isEnabled() const { return enabled_; }
    bool isSelected() const { return selected_; }

    void selected();    // pressed look
    void unselected();  // normal look
    void activate();    // runs the callback

private:
    MenuItemImage();
    // Content size follows the normal picture; both pictures sit centred on it.
    void layoutPictures();
    Sprite* normal_ = nullptr;
    Sprite* selectedSprite_ = nullptr;
    std::function<void(Node*)> callback_;
    bool enabled_ = true;
    bool selected_ = false;
};

// A menu is placed at the centre of the visible area; its items are
// positioned relative to it.
class Menu : public Node {
public:
    static Menu* create(std::initializer_list<MenuItemImage*> items);
    static Menu* create(const std::vector<MenuItemImage*>& items);
    const char* typeName() const override { return "menu"; }
    void setEnabled(bool e) { enabled_ = e; }
    bool isEnabled() const { return enabled_; }

    // The enabled, visible item under a point of the scene (design
    // coordinates), the one drawn on top first; null if none.
    MenuItemImage* itemAt(Vec2 designPoint);

private:
    Menu();
    void registerListener();
    bool touchBegan(Touch& touch);
    void touchMoved(Touch& touch);
    void touchEnded(Touch& touch);
    void touchCancelled(Touch& touch);
    bool enabled_ = true;
    MenuItemImage* pressed_ = nullptr;  // the item the tracked touch began on
    int trackingId_ = -1;               // the finger being tracked, -1 = none
};

}  // namespace eng
