#include "platform/engine/graph/menu.h"

#include "platform/engine/graph/tree_state.h"

namespace eng {

// --- MenuItemImage -------------------------------------------------------------

MenuItemImage::MenuItemImage() { setAnchorPoint({0.5f, 0.5f}); }

MenuItemImage* MenuItemImage::create(const std::string& normalFile, const std::string& selectedFile,
                                     std::function<void(Node*)> callback) {
    auto* item = new MenuItemImage();
    item->autorelease();
    item->callback_ = std::move(callback);
    item->normal_ = Sprite::create(normalFile);
    item->addChild(item->normal_);
    if (!selectedFile.empty()) {
        item->selectedSprite_ = Sprite::create(selectedFile);
        item->selectedSprite_->setVisible(false);
        item->addChild(item->selectedSprite_);
    }
    item->layoutPictures();
    return item;
}

void MenuItemImage::layoutPictures() {
    const Size size = normal_ ? normal_->getContentSize() : Size();
    setContentSize(size);
    const Vec2 centre{size.width / 2, size.height / 2};
    if (normal_) normal_->setPosition(centre);
    if (selectedSprite_) selectedSprite_->setPosition(centre);
}

void MenuItemImage::setNormalImage(const std::string& file) {
    if (!normal_) return;
    normal_->setTexture(file);
    layoutPictures();
}

const std::string& MenuItemImage::getNormalFile() const {
    static const std::string none;
    return normal_ ? normal_->getPictureFile() : none;
}

const std::string& MenuItemImage::getSelectedFile() const {
    static const std::string none;
    return selectedSprite_ ? selectedSprite_->getPictureFile() : none;
}

void MenuItemImage::setEnabled(bool e) { enabled_ = e; }

void MenuItemImage::selected() {
    selected_ = true;
    if (selectedSprite_) {
        selectedSprite_->setVisible(true);
        if (normal_) normal_->setVisible(false);
    }
}

void MenuItemImage::unselected() {
    selected_ = false;
    if (normal_) normal_->setVisible(true);
    if (selectedSprite_) selectedSprite_->setVisible(false);
}

void MenuItemImage::activate() {
    if (!enabled_ || !callback_) return;
    const ScopedRetain hold(this);  // the callback may leave the scene
    const auto callback = callback_;
    callback(this);
}

// --- Menu ------------------------------------------------------------------------

Menu::Menu() {
    const detail::Stage& stage = detail::treeServices().stage;
    const Size visible = stage.getVisibleSize();
    const Vec2 origin = stage.getVisibleOrigin();
    setPosition(origin.x + visible.width / 2, origin.y + visible.height / 2);
}

Menu* Menu::create(std::initializer_list<MenuItemImage*> items) {
    return create(std::vector<MenuItemImage*>(items));
}

Menu* Menu::create(const std::vector<MenuItemImage*>& items) {
    auto* menu = new Menu();
    menu->autorelease();
    for (MenuItemImage* item : items) {
        if (item) menu->addChild(item);
    }
    menu->registerListener();
    return menu;
}

void Menu::registerListener() {
    TouchListener* listener = TouchListener::create();
    listener->setSwallowTouches(true);
    listener->onTouchBegan = [this](Touch& t) { return touchBegan(t); };
    listener->onTouchMoved = [this](Touch& t) { touchMoved(t); };
    listener->onTouchEnded = [this](Touch& t) { touchEnded(t); };
    listener->onTouchCancelled = [this](Touch& t) { touchCancelled(t); };
    addTouchListener(listener);
}

MenuItemImage* Menu::itemAt(Vec2 designPoint) {
    const Vec2 local = convertToNodeSpace(designPoint);
    const std::vector<Node*>& children = getChildren();
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        auto* item = dynamic_cast<MenuItemImage*>(*it);
        if (item && item->isVisible() && item->isEnabled() && item->getBoundingBox().containsPoint(local)) {
            return item;
        }
    }
    return nullptr;
}

bool Menu::touchBegan(Touch& touch) {
    if (!enabled_ || trackingId_ >= 0) return false;
    for (const Node* n = this; n; n = n->getParent()) {
        if (!n->isVisible()) return false;
    }
    MenuItemImage* item = itemAt(touch.getLocation());
    if (!item) return false;
    pressed_ = item;
    trackingId_ = touch.id;
    item->selected();
    return true;
}

void Menu::touchMoved(Touch& touch) {
    if (touch.id != trackingId_ || !pressed_) return;
    if (itemAt(touch.getLocation()) == pressed_) {
        pressed_->selected();
    } else {
        pressed_->unselected();
    }
}

void Menu::touchEnded(Touch& touch) {
    if (touch.id != trackingId_) return;
    MenuItemImage* item = pressed_;
    pressed_ = nullptr;
    trackingId_ = -1;
    if (!item) return;
    item->unselected();
    if (itemAt(touch.getLocation()) == item) item->activate();
}

void Menu::touchCancelled(Touch& touch) {
    if (touch.id != trackingId_) return;
    if (pressed_) pressed_->unselected();
    pressed_ = nullptr;
    trackingId_ = -1;
}

}  // namespace eng
