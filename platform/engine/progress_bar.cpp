#include "platform/engine/progress_bar.h"

#include <algorithm>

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
    const Rect filled = filledRect();
    // Picture rows run top to bottom.
    const UvRect uv{filled.minX() / size.width, 1 - filled.maxY() / size.height, filled.maxX() / size.width,
                    1 - filled.minY() / size.height};
    Color4B color = sprite_->getColor();
    color.a = static_cast<uint8_t>(displayedColor().a * sprite_->getOpacity() / 255);
    appendQuad(ctx, drawTransform(), filled, TextureCache::instance().handleFor(*sprite_->getTexture()), uv,
               color, BlendMode::Alpha);
}

}  // namespace eng
