#include "engine/render/TextureCache.h"

#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"
#include "engine/director/Director.h"

namespace engine {

TextureCache& TextureCache::instance() {
    // Never destroyed, so that no singleton outlives another at exit.
    static auto* cache = new TextureCache();
    return *cache;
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
    Texture2D* texture = nullptr;
    auto prefetched = prefetched_.find(path);
    if (prefetched != prefetched_.end()) {
        Decoded decoded = prefetched->second.get();
        prefetched_.erase(prefetched);
        if (!decoded.image) {
            log(LogPriority::Error, "RENDER", "%s", decoded.error.c_str());
            return nullptr;
        }
        texture = Texture2D::createWithFile(path, getContentScale(), std::move(decoded.image));
    } else {
        texture = Texture2D::createWithFile(path, getContentScale());
    }
    if (texture) {
        textures_.emplace(path, texture);
    }
    return texture;
}

void TextureCache::prefetchImages(const std::vector<std::string>& names) {
    for (const std::string& name : names) {
        std::string path = FileUtils::instance().fullPathFor(name);
        if (path.empty() || textures_.count(path) != 0 || prefetched_.count(path) != 0) {
            continue;
        }
        prefetched_.emplace(path, std::async(std::launch::async, [path] {
                                Decoded decoded;
                                decoded.image = loadPngFileQuietly(path, decoded.error);
                                return decoded;
                            }));
    }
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

float TextureCache::getContentScale() const {
    float scale = Director::instance().getContentScaleFactor();
    return scale > 0 ? scale : 1;
}

void TextureCache::removeAllTextures() {
    textures_.clear();
    prefetched_.clear(); // waits for decodes still running
}

} // namespace engine
