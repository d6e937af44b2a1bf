#include "platform/engine/log.h"

#include <cstdio>

#include "platform/engine/engine_context.h"
#include "platform/engine/events.h"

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

void emit(LogLevel level, const char* tag, const std::string& line) {
    if (g_sink) g_sink(level, tag, line);
}

void recordLogEvent(const std::string& line) {
    eng::events().record("log", jsonMember("text", jsonString(line)));
}

}  // namespace

std::string vformat(const char* fmt, va_list args) {
    va_list copy;
    va_copy(copy, args);
    const int n = std::vsnprintf(nullptr, 0, fmt, copy);
    va_end(copy);
    if (n <= 0) return {};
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

void log(const char* fmt, ...) {
    va_list args;
    va_start(args, fmt);
    const std::string line = vformat(fmt, args);
    va_end(args);
    recordLogEvent(line);
    emit(LogLevel::Debug, "", line);
}

void logTagged(LogLevel level, const char* tag, const char* fmt, ...) {
    va_list args;
    va_start(args, fmt);
    const std::string line = vformat(fmt, args);
    va_end(args);
    recordLogEvent(line);
    emit(level, tag, line);
}

void logError(const char* fmt, ...) {
    va_list args;
    va_start(args, fmt);
    const std::string line = vformat(fmt, args);
    va_end(args);
    emit(LogLevel::Error, "", line);
}

void setLogSink(LogSink sink) { g_sink = sink; }

}  // namespace eng
