// Record of what the game asked of the platform, in order, for the headless
// state dump and for tests.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/engine/core/frame_clock.h"

namespace eng {

struct Event {
    int64_t frame = 0;
    double time = 0;
    std::string kind;   // app, log, scene, music, effect, effects, ad
    std::string extra;  // further JSON members, already encoded: "\"op\":\"play\",\"file\":\"BG.mp3\""
};

class EventLog {
public:
    explicit EventLog(const FrameClock& clock) : clock_(clock) {}
    // Stamps the event with the clock's current frame and time.
    void record(const std::string& kind, const std::string& extra);
    const std::vector<Event>& events() const { return events_; }
    void clear() { events_.clear(); }
    // Longest history kept; older events are dropped first (0 = unlimited).
    void setLimit(size_t n) { limit_ = n; }

private:
    const FrameClock& clock_;
    std::vector<Event> events_;
    size_t limit_ = 0;
};

// JSON helpers for building Event::extra.
std::string jsonString(const std::string& s);  // quoted and escaped
std::string jsonNumber(double v);              // at most 4 decimals, no trailing zeros beyond one
std::string jsonMember(const char* key, const std::string& encodedValue);  // "key":value

}  // namespace eng
