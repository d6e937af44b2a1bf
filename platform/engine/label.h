// TrueType text.
#pragma once

#include <string>

#include "sprite.h"

namespace eng {

class Label : public Node {
public:
    // box 0x0 = no box; the label is as large as its text.
    static Label* createWithTTF(const std::string& text, const std::string& fontFile, float size,
                                Size box = {0, 0}, TextAlign align = TextAlign::Left,
                                TextVAlign valign = TextVAlign::Top);
    const char* typeName() const override { return "label"; }
    bool hasSize() const override { return true; }

    void setString(const std::string& text);
    const std::string& getString() const { return text_; }
    void setTextColor(Color4B c) { setColor(c); }

    void draw(DrawContext& ctx) override;

private:
    Label();
    void render();
    std::string text_, font_;
    float size_ = 12;
    Size box_;
    TextAlign align_ = TextAlign::Left;
    TextVAlign valign_ = TextVAlign::Top;
    TexturePtr texture_;
    bool dirty_ = true;
};

}  // namespace eng
