#pragma once

#include <map>
#include <string>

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
    /// Drops the cache's reference to a texture.
    void removeTexture(Texture2D* texture);
    /// Drops every texture that nothing but the cache holds.
    void removeUnusedTextures();
    /// Drops every texture.
    void removeAllTextures();
    std::size_t count() const { return textures_.size(); }

    /// The content scale given to textures loaded from now on (points to pixels of the assets).
    void setContentScale(float scale) { contentScale_ = scale > 0 ? scale : 1; }
    float getContentScale() const { return contentScale_; }

private:
    std::map<std::string, RefPtr<Texture2D>> textures_;
    float contentScale_ = 1;
};

} // namespace engine
