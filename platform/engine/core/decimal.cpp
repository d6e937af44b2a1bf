/*
 * Uses from_chars where the library has it for floating point, and otherwise strtod, with checks
 * for forms that only strtod accepts.
 */
#include "platform/engine/core/decimal.h"

#include <cctype>
#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <string>

namespace eng {

bool parseDecimal(std::string_view text, double* out) {
    if (text.empty()) return false;
#if defined(__cpp_lib_to_chars) && __cpp_lib_to_chars >= 201611L
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), *out);
    return ec == std::errc() && end == text.data() + text.size();
#else
    const size_t digitsAt = text[0] == '-' ? 1 : 0;
    if (std::isspace(static_cast<unsigned char>(text[0])) || text[0] == '+') return false;
    // Setting bit 0x20 turns X into x, so "0x10" and "-0X10" are both refused.
    if (text.size() > digitsAt + 1 && text[digitsAt] == '0' && (text[digitsAt + 1] | 0x20) == 'x')
        return false;
    // strtod needs a terminating NUL, which a string_view does not promise.
    const std::string copy(text);
    char* end = nullptr;
    // strtod never resets errno, so an old ERANGE would look like a failure here.
    errno = 0;
    const double v = std::strtod(copy.c_str(), &end);
    if (end != copy.c_str() + copy.size() || errno == ERANGE) return false;
    *out = v;
    return true;
#endif
}

}  // namespace eng
