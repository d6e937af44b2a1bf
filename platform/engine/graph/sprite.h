// A picture node.
#pragma once

#include <optional>
#include <string>

#include "platform/engine/graph/node.h"
#include "platform/engine/media/texture.h"

namespace eng {

class Sprite : public Node {
public:
    // Loads the PNG by flat asset name. A picture that cannot be loaded is
    // reported once and drawn as a visible placeholder; the sprite still exists.
    static Sprite* create(const std::string& file);
    static Sprite* createWithTexture(TexturePtr texture);
    const char* typeName() const override { return "sprite"; }
    bool hasSize() const override { return true; }

    // Swaps the picture; the content size follows the new picture.
    void setTexture(const std::string& file);
    void setTexture(TexturePtr texture);
    const TexturePtr& getTexture() const { return texture_; }
    // The flat file name of the current picture ("" for generated textures).
    const std::string& getPictureFile() const;

    void setFlippedX(bool f) {
        flipX_ = f;
        shapeKnown_ = false;
    }

    void draw(DrawContext& ctx) override;
    void drawTurned(DrawContext& ctx, const Affine& parentToScreen) override;

protected:
    Sprite();
    TexturePtr texture_;
    bool flipX_ = false;

private:
    // The part of the node the picture covers and its texture corners, worked
    // out again only when the picture, the size or a flip changes.
    void updateShape();
    // Brings the shape up to date; the texture handle to draw it with, none
    // when there is nothing to draw.
    std::optional<TextureHandle> prepareToDraw(Color4B color);
    bool shapeKnown_ = false;
    Size shapeSize_;
    Rect shown_;
    UvRect uv_;
};

}  // namespace eng
