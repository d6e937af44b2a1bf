/*
 * Keeps a history of events stamped from the frame clock, and builds the JSON text that goes into
 * them. Values are encoded first, by jsonString or jsonNumber, and then joined to a key by
 * jsonMember.
 */
#include "platform/engine/core/events.h"

#include <cmath>
#include <cstdio>

namespace eng {

void EventLog::record(const std::string& kind, const std::string& extra) {
    events_.push_back(Event{clock_.frames, clock_.seconds, kind, extra});
    if (limit_ > 0 && events_.size() > limit_) {
        // With a limit of 3 and 4 events held, the first one goes. More go at once after the limit
        // was lowered, since setLimit itself drops nothing.
        events_.erase(events_.begin(),
                      events_.begin() + static_cast<std::ptrdiff_t>(events_.size() - limit_));
    }
}

std::string jsonString(const std::string& s) {
    std::string out;
    out.reserve(s.size() + 2);
    out += '"';
    // Unsigned, so that UTF-8 bytes from 0x80 up pass through unchanged instead of turning
    // negative and counting as control characters.
    for (unsigned char c : s) {
        switch (c) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            case '\b':
                out += "\\b";
                break;
            case '\f':
                out += "\\f";
                break;
            default:
                if (c < 0x20) {
                    char buf[8];
                    std::snprintf(buf, sizeof buf, "\\u%04x", c);
                    out += buf;
                } else {
                    out += static_cast<char>(c);
                }
        }
    }
    out += '"';
    return out;
}

// Rounded to 4 decimals, trailing zeros dropped but one decimal kept: 1.0,
// 0.1, 0.0167. JSON has no NaN or infinity: those print as null.
std::string jsonNumber(double v) {
    if (!std::isfinite(v)) return "null";
    double rounded = std::round(v * 10000.0) / 10000.0;
    // -0.00001 rounds to -0, which compares equal to 0 and is replaced by it.
    if (rounded == 0) rounded = 0;  // no "-0.0"
    char buf[64];
    // Always four decimals, for the loop below to trim: "2.0000" stops at "2.0", because its last
    // zero follows the point.
    std::snprintf(buf, sizeof buf, "%.4f", rounded);
    std::string s = buf;
    while (s.size() > 1 && s.back() == '0' && s[s.size() - 2] != '.') s.pop_back();
    return s;
}

std::string jsonMember(const char* key, const std::string& encodedValue) {
    // The value is inserted as it is, so plain text must go through jsonString first.
    return jsonString(key) + ":" + encodedValue;
}

}  // namespace eng
