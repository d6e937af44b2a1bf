#include "platform/engine/graph/progress_bar.h"

#include <algorithm>

#include "platform/engine/graph/tree_state.h"

namespace eng {

ProgressBar::ProgressBar() { setAnchorPoint({0.5f, 0.5f}); }

ProgressBar::~ProgressBar() {
    if (sprite_) sprite_->release();
}

ProgressBar* ProgressBar::create(Sprite* sprite) {
    auto* bar = new ProgressBar();
    bar->autorelease();
    if (sprite) {
        // Held for its picture, not drawn as a child.
        sprite->retain();
        bar->sprite_ = sprite;
        bar->setContentSize(sprite->getContentSize());
    }
    return bar;
}

void ProgressBar::setPercentage(float p) { percent_ = std::clamp(p, 0.0f, 100.0f); }

// Each axis with a change rate r shows (1 - r) + r * fraction of its length,
// placed so that the midpoint stays where the bar starts.
Rect ProgressBar::filledRect() const {
    const Size size = getContentSize();
    const float fraction = percent_ / 100.0f;
    const float shownX = std::clamp((1 - rate_.x) + rate_.x * fraction, 0.0f, 1.0f);
    const float shownY = std::clamp((1 - rate_.y) + rate_.y * fraction, 0.0f, 1.0f);
    const float minX = midpoint_.x * (1 - shownX);
    const float minY = midpoint_.y * (1 - shownY);
    return Rect(minX * size.width, minY * size.height, shownX * size.width, shownY * size.height);
}

void ProgressBar::draw(DrawContext& ctx) {
    if (!sprite_ || !sprite_->getTexture()) return;
    const Size size = getContentSize();
    if (size.width <= 0 || size.height <= 0) return;
    const Texture& picture = *sprite_->getTexture();
    Rect filled = filledRect();
    // Picture rows run top to bottom.
    UvRect uv{filled.minX() / size.width, 1 - filled.maxY() / size.height, filled.maxX() / size.width,
              1 - filled.minY() / size.height};
    if (picture.trimmed()) {
        // Only the filled share of the picture's visible part is drawn.
        const Rect part = picture.partIn(size);
        const float minX = std::max(filled.minX(), part.minX()), maxX = std::min(filled.maxX(), part.maxX());
        const float minY = std::max(filled.minY(), part.minY()), maxY = std::min(filled.maxY(), part.maxY());
        if (maxX <= minX || maxY <= minY) return;
        filled = Rect(minX, minY, maxX - minX, maxY - minY);
        uv = UvRect{(minX - part.minX()) / part.size.width, (part.maxY() - maxY) / part.size.height,
                    (maxX - part.minX()) / part.size.width, (part.maxY() - minY) / part.size.height};
    }
    Color4B color = sprite_->getColor();
    color.a = static_cast<uint8_t>(displayedColor().a * sprite_->getOpacity() / 255);
    appendScreenQuad(ctx, screenTransform(ctx), filled,
                     detail::treeServices().textures.handleFor(*sprite_->getTexture()), uv, color,
                     BlendMode::Alpha);
}

}  // namespace eng
