// Command lines of the programs that run the game (glimmer, glimmer_soak): one
// table-driven parser, and the value parsers both use, so that each refuses the
// same bad values with the same words.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace hosts::cli {

struct Option {
    std::string name;  // "--seed"
    bool takesValue = false;
    // Applies the option (value is "" for a flag); false with *error for a bad value.
    std::function<bool(const std::string& value, std::string* error)> apply;
};

// Applies argv[1..] in order. A valued option takes the next word or `--name=value`.
// False with *error on an unknown option, a missing value or a bad value.
bool parse(int argc, const char* const* argv, const std::vector<Option>& options, std::string* error);

// A seed: a whole number from 0 to 4294967295.
bool parseSeed(const std::string& text, uint32_t* out, std::string* error);
// WxH in pixels, each from 1 to 16384.
bool parseWindowSize(const std::string& text, std::pair<int, int>* out, std::string* error);
// A whole number from `least` up.
bool parseCount(const std::string& name, const std::string& text, long long least, long long* out,
                std::string* error);

// An offending word as an error message quotes it: cut to a readable length,
// its control bytes written as \xHH.
std::string quoted(const std::string& word);
// The same cut, without the quotes.
std::string shortened(const std::string& word);
// A file name cut only where no system would take it (PATH_MAX).
std::string shortenedPath(const std::string& path);

}  // namespace hosts::cli
