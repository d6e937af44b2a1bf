/*
 * Loads whole files from below a root directory and reports failed loads. read() itself logs
 * nothing: a failure is only an empty optional.
 */
#include "platform/engine/assets.h"

#include <fstream>
#include <iterator>

#include "platform/engine/log.h"

namespace eng {

AssetError::AssetError(const std::string& file, const std::string& reason)
    : std::runtime_error(file + ": " + reason), file_(file) {}

Assets& Assets::instance() {
    static Assets assets;
    return assets;
}

void Assets::setRoot(const std::string& dir) { root_ = dir.empty() ? "." : dir; }

std::string Assets::pathOf(const std::string& name) const {
    if (!root_.empty() && root_.back() == '/') return root_ + name;
    return root_ + "/" + name;
}

std::optional<std::vector<uint8_t>> Assets::read(const std::string& name) const {
    // With an empty name the path would be the root directory itself.
    if (name.empty()) return std::nullopt;
    std::ifstream in(pathOf(name), std::ios::binary);
    if (!in) return std::nullopt;
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // An empty file is a success and gives an empty vector.
    if (in.bad()) return std::nullopt;
    return bytes;
}

void Assets::reportFailure(const std::string& name, const std::string& reason) {
    // emplace inserts a name only once, so a later failure of the same asset is not logged, though
    // strict mode still throws.
    auto [it, first] = reported_.emplace(name, true);
    (void)it;
    if (first) logError("cannot load asset \"%s\": %s", name.c_str(), reason.c_str());
    if (strict_) throw AssetError(name, reason);
}

}  // namespace eng
