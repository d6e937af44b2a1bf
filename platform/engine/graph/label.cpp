#include "platform/engine/graph/label.h"

#include <algorithm>
#include <unordered_map>

#include "platform/engine/graph/tree_state.h"
#include "platform/engine/media/assets.h"

namespace eng {
namespace {

// Width of an average glyph in font sizes, for sizing text nobody can render.
constexpr float kGlyphWidthPerSize = 0.6f;

using detail::FontFile;

const FontFile& fontFile(const std::string& file) {
    detail::FontFiles& fonts = detail::treeServices().fonts;
    const std::string path = detail::treeServices().assets.pathOf(file);
    auto it = fonts.find(path);
    if (it == fonts.end()) {
        FontFile font;
        if (auto read = detail::treeServices().assets.read(file); !read) {
            font.failure = "font file not found";
        } else if (read->empty()) {
            font.failure = "font file is empty";
        } else {
            font.bytes = std::make_shared<const std::vector<uint8_t>>(std::move(*read));
        }
        it = fonts.emplace(path, std::move(font)).first;
    }
    return it->second;
}

// Reported at every use: logged once, and thrown each time under strict assets.
std::shared_ptr<const std::vector<uint8_t>> fontBytes(const std::string& file) {
    const FontFile& font = fontFile(file);
    if (!font.bytes) detail::treeServices().assets.reportFailure(file, font.failure);
    return font.bytes;
}

}  // namespace

std::shared_ptr<const std::vector<uint8_t>> Label::preloadFont(const std::string& file) {
    detail::FontFiles& fonts = detail::treeServices().fonts;
    const std::string path = detail::treeServices().assets.pathOf(file);
    if (auto it = fonts.find(path); it != fonts.end()) return it->second.bytes;
    auto read = detail::treeServices().assets.read(file);
    if (!read || read->empty()) return nullptr;
    return fonts[path].bytes = std::make_shared<const std::vector<uint8_t>>(std::move(*read));
}

Label::Label() { setAnchorPoint({0.5f, 0.5f}); }

Label::~Label() {
    if (texture_) detail::treeServices().textures.discard(*texture_);
}

Label* Label::createWithTTF(const std::string& text, const std::string& fontFile, float size, Size box,
                            TextAlign align, TextVAlign valign) {
    auto* label = new Label();
    label->autorelease();
    label->text_ = text;
    label->font_ = fontFile;
    label->size_ = size;
    label->box_ = box;
    label->align_ = align;
    label->valign_ = valign;
    label->fontBytes_ = fontBytes(fontFile);
    label->updateContent();
    return label;
}

void Label::setString(const std::string& text) {
    if (text == text_ && !dirty_) return;
    text_ = text;
    dirty_ = true;
    updateContent();
}

void Label::updateContent() {
    if (!dirty_) return;
    if (detail::treeServices().textures.decoder()) {
        render();
    } else {
        estimateSize();  // rendered once a decoder is there
    }
}

void Label::estimateSize() {
    size_t longest = 0, current = 0, lines = 1;
    for (char c : text_) {
        if (c == '\n') {
            ++lines;
            current = 0;
        } else if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) {  // count code points
            longest = std::max(longest, ++current);
        }
    }
    Size size(kGlyphWidthPerSize * size_ * static_cast<float>(longest), size_ * static_cast<float>(lines));
    if (box_.width > 0) size.width = box_.width;
    if (box_.height > 0) size.height = box_.height;
    setContentSize(size);
}

void Label::render() {
    dirty_ = false;
    TextureCache& cache = detail::treeServices().textures;
    if (texture_) cache.discard(*texture_);
    texture_.reset();
    MediaDecoder* decoder = cache.decoder();
    std::optional<Image> image;
    if (decoder && fontBytes_ && !text_.empty()) {
        image = decoder->renderText(*fontBytes_, static_cast<int>(size_ + 0.5f), text_, box_.width,
                                    box_.height, align_, valign_);
        // The file is there but does not render: damaged, or not a font at all.
        if (!image) detail::treeServices().assets.reportFailure(font_, "not a usable font");
    }
    if (image && image->width > 0 && image->height > 0) {
        texture_ = cache.fromImage(std::move(*image));
        setContentSize(texture_->size);
    } else if (text_.empty()) {
        setContentSize(Size(box_.width, box_.height > 0 ? box_.height : 0));
    } else {
        estimateSize();
    }
}

void Label::draw(DrawContext& ctx) {
    if (dirty_ && detail::treeServices().textures.decoder()) render();
    if (!texture_) return;
    const Size size = getContentSize();
    appendScreenQuad(ctx, screenTransform(ctx), Rect(0, 0, size.width, size.height),
                     detail::treeServices().textures.handleFor(*texture_), UvRect{}, displayedColor(),
                     BlendMode::Alpha);
}

}  // namespace eng
