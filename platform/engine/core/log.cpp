/*
 * Formats diagnostics and passes each finished line to one replaceable sink. logError formats,
 * escapes and then prints; printLine does no escaping, so lines given to it directly reach the
 * sink unchanged.
 */
#include "platform/engine/core/log.h"

#include <cstdint>
#include <cstdio>

namespace eng {
namespace {

char levelLetter(LogLevel level) {
    switch (level) {
        case LogLevel::Debug:
            return 'D';
        case LogLevel::Info:
            return 'I';
        case LogLevel::Error:
            return 'E';
    }
    return 'D';
}

void printToStderr(LogLevel level, const char* tag, const std::string& line) {
    if (tag && *tag) {
        std::fprintf(stderr, "%c/%s: %s\n", levelLetter(level), tag, line.c_str());
    } else {
        std::fprintf(stderr, "%s\n", line.c_str());
    }
}

LogSink g_sink = &printToStderr;

}  // namespace

void printLine(LogLevel level, const char* tag, const std::string& line) {
    if (g_sink) g_sink(level, tag, line);
}

std::string vformat(const char* fmt, va_list args) {
    va_list copy;
    // The measuring pass uses up its va_list, so it gets a copy and args stays fresh for the
    // second pass.
    va_copy(copy, args);
    const int n = std::vsnprintf(nullptr, 0, fmt, copy);
    va_end(copy);
    // Negative means a formatting error, zero an empty result; both return an empty string.
    if (n <= 0) return {};
    // The extra byte takes the NUL that vsnprintf writes; the resize below drops it.
    std::string out(static_cast<size_t>(n) + 1, '\0');
    std::vsnprintf(out.data(), out.size(), fmt, args);
    out.resize(static_cast<size_t>(n));
    return out;
}

std::string format(const char* fmt, ...) {
    va_list args;
    va_start(args, fmt);
    std::string s = vformat(fmt, args);
    va_end(args);
    return s;
}

void logError(const char* fmt, ...) {
    va_list args;
    va_start(args, fmt);
    // Escaping follows formatting so that it also covers text inserted by the arguments.
    const std::string line = printable(vformat(fmt, args));
    va_end(args);
    printLine(LogLevel::Error, "", line);
}

namespace {

// The length of the valid, printable UTF-8 sequence of two to four bytes at
// `at`, or 0. C1 controls (U+0080 to U+009F), overlong forms, surrogates and
// code points past U+10FFFF are not.
size_t utf8Sequence(const std::string& text, size_t at) {
    const auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned lead = byte(at);
    // A continuation byte (0x80 to 0xBF) cannot lead a sequence and gives 0.
    const size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 0;
    if (length == 0 || lead > 0xF4 || at + length > text.size()) return 0;
    // The mask keeps the lead's payload bits, 0x1F for two bytes. C3 A9 gives 3, then 3 << 6 |
    // 0x29, which is 0xE9.
    uint32_t code = lead & (0x7F >> length);
    for (size_t i = 1; i < length; ++i) {
        if ((byte(at + i) & 0xC0) != 0x80) return 0;
        code = code << 6 | (byte(at + i) & 0x3F);
    }
    // The smallest code point that needs each length, indexed by length. C0 80 decodes to 0, below
    // 0x80, and is refused as overlong.
    static const uint32_t kLeast[] = {0, 0, 0x80, 0x800, 0x10000};
    if (code < kLeast[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return 0;
    if (code <= 0x9F) return 0;
    return length;
}

}  // namespace

std::string printable(const std::string& text) {
    static const char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    for (size_t at = 0; at < text.size();) {
        const auto byte = static_cast<unsigned char>(text[at]);
        if (byte >= 0x20 && byte < 0x7F) {
            out += text[at++];
        } else if (const size_t n = byte >= 0x80 ? utf8Sequence(text, at) : 0; n > 0) {
            out.append(text, at, n);
            at += n;
        } else {
            // Only one byte is consumed, so the scan resumes right behind a bad lead: C3 41
            // becomes \xC3 followed by A. A backslash is printable and passes as it is, which is
            // why a second escaping changes nothing.
            out += {'\\', 'x', kHex[byte >> 4], kHex[byte & 15]};
            ++at;
        }
    }
    return out;
}

void setLogSink(LogSink sink) { g_sink = sink; }

}  // namespace eng
