// A bar that shows part of a sprite's picture, by percentage.
#pragma once

#include "platform/engine/graph/sprite.h"

namespace eng {

class ProgressBar : public Node {
public:
    // Horizontal or vertical bar over the sprite's picture.
    static ProgressBar* create(Sprite* sprite);
    const char* typeName() const override { return "progressBar"; }
    bool hasSize() const override { return true; }

    // Where the bar starts, in picture fractions: (0, y) grows from the left.
    void setMidpoint(Vec2 m) { midpoint_ = m; }
    // Which axes change with the percentage: (1, 0) = width only, full height.
    void setBarChangeRate(Vec2 r) { rate_ = r; }
    // 0..100, clamped.
    void setPercentage(float p);
    float getPercentage() const { return percent_; }
    Sprite* getSprite() const { return sprite_; }

    // The drawn part of the picture, in node coordinates.
    Rect filledRect() const;
    void draw(DrawContext& ctx) override;

private:
    ProgressBar();
    ~ProgressBar() override;
    Sprite* sprite_ = nullptr;
    Vec2 midpoint_{0.5f, 0.5f};
    Vec2 rate_{1, 1};
    float percent_ = 0;
};

}  // namespace eng
