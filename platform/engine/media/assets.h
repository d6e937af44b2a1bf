// Packaged assets, read by flat name from one root folder.
#pragma once

#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/engine/devices/media.h"

namespace eng {

// Thrown under strict assets when a file cannot be loaded; the runner turns it
// into exit code 3.
class AssetError : public std::runtime_error {
public:
    AssetError(const std::string& file, const std::string& reason);
    const std::string& file() const { return file_; }

private:
    std::string file_;
};

class Assets {
public:
    void setRoot(const std::string& dir);
    const std::string& root() const { return root_; }
    void setStrict(bool strict) { strict_ = strict; }
    bool strict() const { return strict_; }

    // The file's size in bytes, or nullopt (not found, not a file). Reports nothing.
    std::optional<uintmax_t> sizeOf(const std::string& name) const;
    // Whole file, or nullopt (not found, unreadable). Reports nothing.
    std::optional<std::vector<uint8_t>> read(const std::string& name) const;
    std::string pathOf(const std::string& name) const;
    // Whether the package has a file of this name (readable or not).
    bool holds(const std::string& name) const;
    // A relative name inside the package: no absolute path, no "." or "..".
    static bool isPackagedName(const std::string& name);

    // One error line naming the file, once per file; throws AssetError when strict.
    void reportFailure(const std::string& name, const std::string& reason);
    // Forgets which files were reported (a new process, tests).
    void forgetReports() { reported_.clear(); }

private:
    std::string root_ = ".";
    bool strict_ = false;
    std::unordered_map<std::string, bool> reported_;
};

}  // namespace eng
