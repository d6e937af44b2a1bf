#include "platform/engine/graph/sprite.h"

#include "platform/engine/graph/tree_state.h"

namespace eng {

Sprite::Sprite() {
    setAnchorPoint({0.5f, 0.5f});
    setDrawsTurned(true);
}

Sprite* Sprite::create(const std::string& file) {
    auto* s = new Sprite();
    s->autorelease();
    s->setTexture(file);
    return s;
}

Sprite* Sprite::createWithTexture(TexturePtr texture) {
    auto* s = new Sprite();
    s->autorelease();
    s->setTexture(std::move(texture));
    return s;
}

void Sprite::setTexture(const std::string& file) { setTexture(detail::treeServices().textures.get(file)); }

void Sprite::setTexture(TexturePtr texture) {
    texture_ = std::move(texture);
    shapeKnown_ = false;
    setContentSize(texture_ ? texture_->size : Size());
}

const std::string& Sprite::getPictureFile() const {
    static const std::string none;
    return texture_ ? texture_->file : none;
}

void Sprite::updateShape() {
    const Size size = getContentSize();
    Rect shown = texture_->partIn(size);
    UvRect uv;
    if (flipX_) {
        std::swap(uv.u0, uv.u1);
        if (texture_->trimmed()) shown.origin.x = size.width - shown.maxX();
    }
    shown_ = shown;
    uv_ = uv;
    shapeSize_ = size;
    shapeKnown_ = true;
}

// Inline in both draws: a call a sprite costs the frame walk more than the checks.
inline std::optional<TextureHandle> Sprite::prepareToDraw(Color4B color) {
    if (!texture_) return std::nullopt;
    const Size size = getContentSize();
    if (!shapeKnown_ || size.width != shapeSize_.width || size.height != shapeSize_.height) updateShape();
    if (color.a == 0) return std::nullopt;
    return texture_->handle ? texture_->handle : detail::treeServices().textures.handleFor(*texture_);
}

void Sprite::draw(DrawContext& ctx) {
    const Color4B color = displayedColor();
    if (const auto handle = prepareToDraw(color))
        appendScreenQuad(ctx, screenTransform(ctx), shown_, *handle, uv_, color, BlendMode::Alpha);
}

void Sprite::drawTurned(DrawContext& ctx, const Affine& parentToScreen) {
    const Color4B color = displayedColor();
    if (const auto handle = prepareToDraw(color))
        appendTurned(ctx, parentToScreen, shown_, *handle, uv_, color, BlendMode::Alpha);
}

}  // namespace eng
