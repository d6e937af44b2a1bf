// Feeds arbitrary bytes to the headless script parser: it must accept them as
// commands or reject them with "script:LINE: reason", never crash or hang. What
// it accepts must be well formed, and written back out it parses to the same
// commands.
#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "hosts/headless/runner.h"
#include "hosts/headless/script.h"

namespace {

// The argument counts each command may carry.
bool wellFormed(const headless::Command& c) {
    const size_t n = c.numbers.size();
    if (c.name == "wait" || c.name == "frames") return n == 1 && c.numbers[0] >= 0;
    if (c.name == "down" || c.name == "move" || c.name == "up" || c.name == "cancel" || c.name == "tap")
        return n == 2 || (n == 3 && c.numbers[2] >= 0 && c.numbers[2] == std::floor(c.numbers[2]));
    if (c.name == "drag") return (n == 5 || n == 6) && c.numbers[4] >= 0;
    if (c.name == "background" || c.name == "foreground") return n == 0;
    if (c.name == "set") return n == 1 && !c.text.empty();
    if (c.name == "shot" || c.name == "dump") return n == 0 && !c.text.empty();
    return false;
}

// The shortest plain decimal that reads back as the same double.
std::string decimal(double v) {
    char buffer[512];
    const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, v, std::chars_format::fixed);
    if (ec != std::errc()) std::abort();
    return std::string(buffer, end);
}

std::string writeBack(const std::vector<headless::Command>& commands) {
    std::string out;
    for (const headless::Command& c : commands) {
        out += c.name;
        if (!c.text.empty()) out += ' ' + c.text;
        for (double v : c.numbers) out += ' ' + decimal(v);
        out += '\n';
    }
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
    std::vector<headless::Command> commands;
    std::string error;
    if (!headless::parseScript(in, &commands, &error)) {
        if (error.rfind("script:", 0) != 0) std::abort();  // the reason names its line
        return 0;
    }
    for (const headless::Command& c : commands) {
        if (!wellFormed(c)) std::abort();
        for (double v : c.numbers) {
            if (!std::isfinite(v)) std::abort();
        }
    }
    // A file name that holds a line break cannot be written back on one line.
    for (const headless::Command& c : commands) {
        if (c.text.find_first_of("\r\n") != std::string::npos) return 0;
    }
    std::istringstream again(writeBack(commands));
    std::vector<headless::Command> reparsed;
    if (!headless::parseScript(again, &reparsed, &error)) std::abort();
    if (reparsed.size() != commands.size()) std::abort();
    for (size_t i = 0; i < commands.size(); ++i) {
        if (reparsed[i].name != commands[i].name || reparsed[i].text != commands[i].text ||
            reparsed[i].numbers != commands[i].numbers) {
            std::abort();
        }
    }
    return 0;
}
