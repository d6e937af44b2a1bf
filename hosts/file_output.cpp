#include "hosts/file_output.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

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
    // A file cut short would pass for a whole one later; a device (/dev/full)
    // is no file of ours to remove.
    std::error_code ignored;
    if (std::filesystem::is_regular_file(path, ignored)) std::filesystem::remove(path, ignored);
    return false;
}

}  // namespace hosts
