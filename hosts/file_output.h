// Output files of the programs that run the game (dumps, shots, recordings),
// written so that a failure is seen: every write and the final close are
// checked, and the reason names what failed.
#pragma once

#include <string>

namespace hosts {

// Writes `bytes` as the whole of `path`; false with the system's reason in
// *reason ("No space left on device") if any of it could not be written, and
// then no regular file is left at `path`.
bool writeWholeFile(const std::string& path, const std::string& bytes, std::string* reason);

// The reason the last failed system call gave, or `fallback` if it gave none.
std::string systemReason(const char* fallback = "write failed");

}  // namespace hosts
