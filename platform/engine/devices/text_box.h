// Where text goes in its box, the same for every decoder that renders it: the
// offset that an alignment gives within the room left over, and whether a text
// has anything to draw.
#pragma once

#include <algorithm>
#include <cctype>
#include <string>

#include "platform/engine/devices/media.h"

namespace eng {

inline int alignOffset(TextAlign align, int room) {
    switch (align) {
        case TextAlign::Center:
            return room / 2;
        case TextAlign::Right:
            return room;
        case TextAlign::Left:
            break;
    }
    return 0;
}

inline int alignOffset(TextVAlign valign, int room) {
    switch (valign) {
        case TextVAlign::Center:
            return room / 2;
        case TextVAlign::Bottom:
            return room;
        case TextVAlign::Top:
            break;
    }
    return 0;
}

// A font cut short can still open and then draw its glyphs as nothing at all:
// text with a visible character must show some ink.
inline bool hasVisibleCharacter(const std::string& text) {
    return std::any_of(text.begin(), text.end(),
                       [](char c) { return !std::isspace(static_cast<unsigned char>(c)); });
}

}  // namespace eng
