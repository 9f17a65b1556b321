#pragma once

#include <future>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/render/Texture2D.h"

namespace engine {

/// The textures loaded from files, one per full path. The cache holds a reference to each.
class TextureCache {
public:
    /// The one cache of the process.
    static TextureCache& instance();

    /// The texture of an asset (looked up through FileUtils), loading it on first use; null (logged)
    /// when it is missing or cannot be decoded. The cache keeps it: do not keep it yourself without
    /// retaining it.
    Texture2D* addImage(const std::string& name);
    /// The cached texture of a full path, or null.
    Texture2D* textureForPath(const std::string& fullPath) const;
    /// Starts decoding these image assets on worker threads, so that a later addImage of each only
    /// uploads it. Needs no GL context: a host calls it before its context exists, to decode while
    /// the driver starts. Names already cached or missing are skipped.
    void prefetchImages(const std::vector<std::string>& names);
    /// Drops the cache's reference to a texture.
    void removeTexture(Texture2D* texture);
    /// Drops every texture that nothing but the cache holds.
    void removeUnusedTextures();
    /// Drops every texture.
    void removeAllTextures();
    /// How many textures the cache holds.
    std::size_t count() const { return textures_.size(); }

    /// The content scale given to textures loaded now: the director's (points to pixels), so that
    /// a 2× sheet loaded on a 2× screen has the size in points of its 1× twin.
    float getContentScale() const;

private:
    std::map<std::string, RefPtr<Texture2D>> textures_;
    struct Decoded {
        std::optional<Image> image;
        std::string error;
    };
    std::map<std::string, std::future<Decoded>> prefetched_;
};

} // namespace engine
