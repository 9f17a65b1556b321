#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace engine {

/// Where assets and saved data live. Assets are looked up in <root>/<resource directory>/ first,
/// then in <root>/ itself.
class FileUtils {
public:
    /// The one instance of the process.
    static FileUtils& instance();

    /// The folder that holds the assets (default: the current directory). A relative folder is
    /// taken from the current directory now and kept as an absolute path.
    void setResourceRoot(std::string root);
    const std::string& getResourceRoot() const { return root_; }
    /// The sub-folder searched first, such as "iphonehd" (default: none).
    void setResourceDirectory(std::string directory);
    const std::string& getResourceDirectory() const { return directory_; }

    /// The full path of an asset, or an empty text when it is in neither place.
    /// An absolute path is returned as it is when the file exists.
    std::string fullPathFor(const std::string& name) const;
    /// The bytes of an asset; logs and returns nothing when it cannot be read.
    std::optional<std::vector<std::uint8_t>> readAsset(const std::string& name) const;

    /// The folder for saved data; created on first use.
    void setWritableDirectory(std::string directory);
    const std::string& getWritableDirectory() const { return writable_; }

    /// Reads a whole regular file (readWholeFile); nothing when it cannot be read.
    static std::optional<std::vector<std::uint8_t>> readFile(const std::string& path);
    static bool fileExists(const std::string& path);

private:
    std::string root_ = ".";
    std::string directory_;
    std::string writable_ = ".";
};

} // namespace engine
