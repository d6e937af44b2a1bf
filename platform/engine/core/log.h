// The formatted diagnostic log: stderr on the desktop, the platform log on a
// device. The game's own lines, which are also recorded as "log" events, are
// written through the engine (engine_context.h).
#pragma once

#include <cstdarg>
#include <string>

namespace eng {

enum class LogLevel { Debug, Info, Error };

// printf-style formatting into a std::string.
std::string format(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
std::string vformat(const char* fmt, va_list args);

// Prints one finished line through the sink, under a tag and level.
void printLine(LogLevel level, const char* tag, const std::string& line);

// Engine diagnostics (missing assets, no sound card). Printed, not recorded as
// game log events.
void logError(const char* fmt, ...) __attribute__((format(printf, 1, 2)));

// The text with every byte that is not printable UTF-8 written as \xHH: control
// bytes (a NUL, a terminal's escape sequences, a line break) and bytes of no
// valid UTF-8 sequence, so that a line that quotes outside text stays one
// readable line. Escaping twice changes nothing more.
std::string printable(const std::string& text);

// Where printed lines go; defaults to stderr. A sink of nullptr silences.
using LogSink = void (*)(LogLevel, const char* tag, const std::string& line);
void setLogSink(LogSink sink);

}  // namespace eng
