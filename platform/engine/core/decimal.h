// Decimal numbers from text, the whole text or nothing, with the same rules on
// every platform: no leading space, no hexadecimal, out of range is a failure.
// (The browser build's C++ library has no floating-point from_chars.)
#pragma once

#include <string_view>

namespace eng {

bool parseDecimal(std::string_view text, double* out);

}  // namespace eng
