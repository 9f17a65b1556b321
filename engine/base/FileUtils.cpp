/*
 * Resolves asset names to paths and reads whole files. The setters store the root, the optional
 * sub-folder and the writable folder; fullPathFor tries the first two against the disk on each
 * call, with no cache. readAsset builds on that lookup and logs failures, while readFile takes a
 * path as given and fails silently.
 */
#include "engine/base/FileUtils.h"

#include <filesystem>

#include "engine/base/Log.h"
#include "engine/base/WholeFile.h"

namespace engine {

FileUtils& FileUtils::instance() {
    // Never destroyed, so that no singleton outlives another at exit.
    static auto* files = new FileUtils();
    return *files;
}

void FileUtils::setResourceRoot(std::string root) {
    // Made absolute once, so that a path found under a relative root ("assets/iphonehd/a.plist") is
    // never taken for a name to look up under the root again.
    std::error_code error;
    std::filesystem::path absolute = std::filesystem::absolute(root.empty() ? "." : root, error);
    if (error) {
        // Without a current directory to build on, the root stays as it was given.
        root_ = root.empty() ? "." : std::move(root);
        return;
    }
    // Folds "." and ".." by text alone, so symbolic links are not followed. The loop then strips
    // trailing slashes, as fullPathFor adds its own: "/data/assets/" becomes "/data/assets", while
    // "/" alone is kept.
    std::string text = absolute.lexically_normal().string();
    while (text.size() > 1 && text.back() == '/') {
        text.pop_back();
    }
    root_ = std::move(text);
}

void FileUtils::setResourceDirectory(std::string directory) {
    directory_ = std::move(directory);
}

void FileUtils::setWritableDirectory(std::string directory) {
    writable_ = directory.empty() ? "." : std::move(directory);
    std::error_code error;
    // A directory that already exists is not an error. On failure the path stays set and only the
    // log tells of it.
    std::filesystem::create_directories(writable_, error);
    if (error) {
        log(LogPriority::Error, "BASE", "cannot create the data directory %s: %s", writable_.c_str(),
            error.message().c_str());
    }
}

bool FileUtils::fileExists(const std::string& path) {
    std::error_code error;
    // The error overload makes an unreadable path count as absent instead of throwing; directories
    // also give false.
    return std::filesystem::is_regular_file(path, error);
}

std::string FileUtils::fullPathFor(const std::string& name) const {
    if (name.empty()) {
        return {};
    }
    // Absolute names skip the search, so a path returned from here can be passed in again and
    // comes back unchanged.
    if (name.front() == '/') {
        return fileExists(name) ? name : std::string();
    }
    if (!directory_.empty()) {
        // With root "/game" and directory "iphonehd", "a.plist" is tried as
        // "/game/iphonehd/a.plist", then as "/game/a.plist".
        std::string candidate = root_ + "/" + directory_ + "/" + name;
        if (fileExists(candidate)) {
            return candidate;
        }
    }
    std::string candidate = root_ + "/" + name;
    return fileExists(candidate) ? candidate : std::string();
}

std::optional<std::vector<std::uint8_t>> FileUtils::readFile(const std::string& path) {
    std::vector<std::uint8_t> bytes;
    std::string error;
    if (!readWholeFile(path, bytes, error)) {
        return std::nullopt;
    }
    return bytes;
}

std::optional<std::vector<std::uint8_t>> FileUtils::readAsset(const std::string& name) const {
    std::string path = fullPathFor(name);
    if (path.empty()) {
        log(LogPriority::Error, "BASE", "asset not found: %s (searched %s/%s and %s)", name.c_str(),
            root_.c_str(), directory_.c_str(), root_.c_str());
        return std::nullopt;
    }
    std::vector<std::uint8_t> bytes;
    std::string error;
    if (!readWholeFile(path, bytes, error)) {
        log(LogPriority::Error, "BASE", "cannot read %s: %s", path.c_str(), error.c_str());
        return std::nullopt;
    }
    return bytes;
}

} // namespace engine
