#include "engine/render/TextureCache.h"

#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"

namespace engine {

TextureCache& TextureCache::instance() {
    static TextureCache cache;
    return cache;
}

Texture2D* TextureCache::addImage(const std::string& name) {
    ENGINE_CHECK_RETURN(!name.empty(), nullptr, "RENDER", "addImage: no image name given");
    std::string path = FileUtils::instance().fullPathFor(name);
    if (path.empty()) {
        log(LogPriority::Error, "RENDER", "image not found: %s", name.c_str());
        return nullptr;
    }
    if (Texture2D* cached = textureForPath(path)) {
        return cached;
    }
    Texture2D* texture = Texture2D::createWithFile(path, contentScale_);
    if (texture) {
        textures_.emplace(path, texture);
    }
    return texture;
}

Texture2D* TextureCache::textureForPath(const std::string& fullPath) const {
    auto found = textures_.find(fullPath);
    return found == textures_.end() ? nullptr : found->second.get();
}

void TextureCache::removeTexture(Texture2D* texture) {
    for (auto it = textures_.begin(); it != textures_.end(); ++it) {
        if (it->second.get() == texture) {
            textures_.erase(it);
            return;
        }
    }
}

void TextureCache::removeUnusedTextures() {
    for (auto it = textures_.begin(); it != textures_.end();) {
        if (it->second->getReferenceCount() == 1) {
            it = textures_.erase(it);
        } else {
            ++it;
        }
    }
}

void TextureCache::removeAllTextures() { textures_.clear(); }

} // namespace engine
