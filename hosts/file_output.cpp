#include "hosts/file_output.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace hosts {

std::string systemReason(const char* fallback) { return errno != 0 ? std::strerror(errno) : fallback; }

bool writeWholeFile(const std::string& path, const std::string& bytes, std::string* reason) {
    errno = 0;
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) {
        if (reason) *reason = systemReason("cannot open");
        return false;
    }
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size() && std::fflush(f) == 0;
    const std::string whyNot = written ? "" : systemReason();
    // A full disk may show only when the last buffered bytes go out, at close.
    const bool closed = std::fclose(f) == 0;
    if (written && closed) return true;
    if (reason) *reason = written ? systemReason() : whyNot;
    return false;
}

}  // namespace hosts
