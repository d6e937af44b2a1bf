#include "hosts/cli.h"

#include <algorithm>
#include <charconv>

#include "platform/engine/core/log.h"

namespace hosts::cli {
namespace {

template <class T>
bool parseWhole(const std::string& text, T* out) {
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), *out);
    return ec == std::errc() && end == text.data() + text.size();
}

const Option* find(const std::vector<Option>& options, const std::string& name) {
    auto it = std::find_if(options.begin(), options.end(), [&](const Option& o) { return o.name == name; });
    return it == options.end() ? nullptr : &*it;
}

}  // namespace

constexpr size_t kLongestWord = 40, kLongestPath = 4096;

static std::string cut(const std::string& word, size_t longest, const char* quote) {
    if (word.size() <= longest) return quote + eng::printable(word) + quote;
    return quote + eng::printable(word.substr(0, longest)) + "..." + quote + " (" +
           std::to_string(word.size()) + " characters)";
}

std::string quoted(const std::string& word) { return cut(word, kLongestWord, "'"); }

std::string shortened(const std::string& word) { return cut(word, kLongestWord, ""); }

std::string shortenedPath(const std::string& path) { return cut(path, kLongestPath, ""); }

bool parse(int argc, const char* const* argv, const std::vector<Option>& options, std::string* error) {
    for (int i = 1; i < argc; ++i) {
        std::string name = argv[i], value;
        bool inlineValue = false;
        if (const size_t eq = name.find('='); eq != std::string::npos && name.rfind("--", 0) == 0) {
            value = name.substr(eq + 1);
            name = name.substr(0, eq);
            inlineValue = true;
        }
        const Option* option = find(options, name);
        if (!option || (inlineValue && !option->takesValue)) {
            *error = "unknown option " + quoted(argv[i]) + " (see --help)";
            return false;
        }
        if (option->takesValue && !inlineValue) {
            if (i + 1 >= argc) {
                *error = name + " needs a value (see --help)";
                return false;
            }
            value = argv[++i];
        }
        if (!option->apply(value, error)) return false;
    }
    return true;
}

bool parseSeed(const std::string& text, uint32_t* out, std::string* error) {
    if (parseWhole(text, out)) return true;
    *error = "--seed wants a whole number from 0 to 4294967295, got " + quoted(text);
    return false;
}

bool parseWindowSize(const std::string& text, std::pair<int, int>* out, std::string* error) {
    constexpr int kLargest = 16384;
    const size_t x = text.find('x');
    int w = 0, h = 0;
    if (x != std::string::npos && parseWhole(text.substr(0, x), &w) && parseWhole(text.substr(x + 1), &h) &&
        w > 0 && h > 0 && w <= kLargest && h <= kLargest) {
        *out = {w, h};
        return true;
    }
    *error = "--window wants WxH in pixels, each from 1 to " + std::to_string(kLargest) +
             " (e.g. 768x1024), got " + quoted(text);
    return false;
}

bool parseCount(const std::string& name, const std::string& text, long long least, long long* out,
                std::string* error) {
    if (parseWhole(text, out) && *out >= least) return true;
    *error = name + " wants a whole number from " + std::to_string(least) + " up, got " + quoted(text);
    return false;
}

}  // namespace hosts::cli
