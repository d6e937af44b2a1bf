#include "platform/engine/media/assets.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <iterator>
#include <memory>
#include <string_view>

#include "platform/engine/core/log.h"

namespace eng {

AssetError::AssetError(const std::string& file, const std::string& reason)
    : std::runtime_error(file + ": " + reason), file_(file) {}

void Assets::setRoot(const std::string& dir) { root_ = dir.empty() ? "." : dir; }

std::string Assets::pathOf(const std::string& name) const {
    if (!root_.empty() && root_.back() == '/') return root_ + name;
    return root_ + "/" + name;
}

// Asset names are relative to the package root and never leave it: a name read
// from an asset file (a particle list's picture) cannot reach other files.
bool Assets::isPackagedName(const std::string& name) {
    if (name.empty() || name.front() == '/' || name.find('\\') != std::string::npos) return false;
    size_t start = 0;
    while (start <= name.size()) {
        const size_t end = std::min(name.find('/', start), name.size());
        const std::string_view part(name.data() + start, end - start);
        if (part.empty() || part == "." || part == "..") return false;
        start = end + 1;
    }
    return true;
}

std::optional<uintmax_t> Assets::sizeOf(const std::string& name) const {
    if (!isPackagedName(name)) return std::nullopt;
    std::error_code ec;
    const uintmax_t size = std::filesystem::file_size(pathOf(name), ec);
    if (ec || !std::filesystem::is_regular_file(pathOf(name), ec)) return std::nullopt;
    return size;
}

bool Assets::holds(const std::string& name) const { return sizeOf(name).has_value(); }

std::optional<std::vector<uint8_t>> Assets::read(const std::string& name) const {
    if (!isPackagedName(name)) return std::nullopt;
    std::error_code ec;
    if (!std::filesystem::is_regular_file(pathOf(name), ec)) return std::nullopt;
    // One read of the whole file, sized up front: a file stream reads a
    // buffer's worth at a time, and in the browser every one of those reads is
    // a call out to the page's file system.
    const std::unique_ptr<std::FILE, int (*)(std::FILE*)> in(std::fopen(pathOf(name).c_str(), "rb"),
                                                             &std::fclose);
    if (!in || std::fseek(in.get(), 0, SEEK_END) != 0) return std::nullopt;
    const long size = std::ftell(in.get());
    if (size < 0 || std::fseek(in.get(), 0, SEEK_SET) != 0) return std::nullopt;
    std::vector<uint8_t> bytes(static_cast<size_t>(size));
    if (size > 0 && std::fread(bytes.data(), 1, bytes.size(), in.get()) != bytes.size()) return std::nullopt;
    return bytes;
}

void Assets::reportFailure(const std::string& name, const std::string& reason) {
    auto [it, first] = reported_.emplace(name, true);
    (void)it;
    if (first) logError("cannot load asset \"%s\": %s", name.c_str(), reason.c_str());
    if (strict_) throw AssetError(name, reason);
}

}  // namespace eng
