// TrueType text.
#pragma once

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/engine/graph/sprite.h"
#include "platform/engine/media/font_files.h"

namespace eng {

class Label : public Node {
public:
    // box 0x0 = no box; the label is as large as its text.
    static Label* createWithTTF(const std::string& text, const std::string& fontFile, float size,
                                Size box = {0, 0}, TextAlign align = TextAlign::Left,
                                TextVAlign valign = TextVAlign::Top);
    const char* typeName() const override { return "label"; }
    bool hasSize() const override { return true; }

    // Reads a font file into the engine's fonts ahead of its first label, and
    // gives its bytes. A file that cannot be read is left alone (null): that
    // label reads and reports it.
    static std::shared_ptr<const std::vector<uint8_t>> preloadFont(const std::string& fontFile);

    void setString(const std::string& text);
    const std::string& getString() const { return text_; }

    void draw(DrawContext& ctx) override;

    // The label's picture is made now if it is out of date (and a decoder exists).
    void updateContent();

private:
    Label();
    ~Label() override;
    void render();
    void estimateSize();
    std::string text_, font_;
    float size_ = 12;
    Size box_;
    TextAlign align_ = TextAlign::Left;
    TextVAlign valign_ = TextVAlign::Top;
    std::shared_ptr<const std::vector<uint8_t>> fontBytes_;  // null if unreadable
    TexturePtr texture_;
    bool dirty_ = true;
};

}  // namespace eng
