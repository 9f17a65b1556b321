#include "engine/render/TextureCache.h"

#include <chrono>

#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"
#include "engine/director/Director.h"

namespace engine {

TextureCache& TextureCache::instance() {
    // Never destroyed, so that no singleton outlives another at exit.
    static auto* cache = new TextureCache();
    return *cache;
}

std::string TextureCache::pathOf(const std::string& name) const {
    std::string path = FileUtils::instance().fullPathFor(name);
    if (path.empty()) {
        log(LogPriority::Error, "RENDER", "image not found: %s", name.c_str());
    }
    return path;
}

std::future<DecodedImage> TextureCache::takePrefetched(const std::string& path) {
    std::future<DecodedImage> decoding;
    auto prefetched = prefetched_.find(path);
    if (prefetched != prefetched_.end()) {
        decoding = std::move(prefetched->second);
        prefetched_.erase(prefetched);
    }
    return decoding;
}

Texture2D* TextureCache::addImage(const std::string& name) {
    ENGINE_CHECK_RETURN(!name.empty(), nullptr, "RENDER", "addImage: no image name given");
    std::string path = pathOf(name);
    if (path.empty()) {
        return nullptr;
    }
    if (Texture2D* cached = textureForPath(path)) {
        return cached;
    }
    Texture2D* texture = nullptr;
    if (std::future<DecodedImage> prefetched = takePrefetched(path); prefetched.valid()) {
        DecodedImage decoded = prefetched.get();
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

Texture2D* TextureCache::addImageDecodedAhead(const std::string& name) {
    ENGINE_CHECK_RETURN(!name.empty(), nullptr, "RENDER", "addImageDecodedAhead: no image name given");
    std::string path = pathOf(name);
    if (path.empty()) {
        return nullptr;
    }
    if (Texture2D* cached = textureForPath(path)) {
        return cached;
    }
    std::future<DecodedImage> decoding = takePrefetched(path);
    if (!decoding.valid()) {
        decoding = decodePngFileAhead(path);
    }
    Texture2D* texture = Texture2D::createWithFileDecodedAhead(path, getContentScale(), std::move(decoding));
    if (texture) {
        textures_.emplace(path, texture);
        awaitingUpload_.emplace_back(texture);
    }
    return texture;
}

int TextureCache::uploadDecodedTextures(double seconds) {
    int uploaded = 0;
    for (auto it = awaitingUpload_.begin(); it != awaitingUpload_.end();) {
        Texture2D* texture = *it;
        if (!texture->isUploadPending()) { // drawn already
            it = awaitingUpload_.erase(it);
            continue;
        }
        double bytes = static_cast<double>(texture->getPendingBytes());
        if (!texture->isDecoded() || bytes * secondsPerByte_ > seconds) {
            ++it;
            continue;
        }
        auto start = std::chrono::steady_clock::now();
        texture->uploadDecoded();
        double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        seconds -= took;
        if (bytes > 0) {
            secondsPerByte_ = took / bytes;
        }
        ++uploaded;
        it = awaitingUpload_.erase(it);
    }
    return uploaded;
}

std::size_t TextureCache::countUploadsPending() const {
    std::size_t pending = 0;
    for (const Texture2D* texture : awaitingUpload_) {
        pending += texture->isUploadPending() ? 1 : 0;
    }
    return pending;
}

void TextureCache::prefetchImages(const std::vector<std::string>& names) {
    for (const std::string& name : names) {
        std::string path = FileUtils::instance().fullPathFor(name);
        if (path.empty() || textures_.count(path) != 0 || prefetched_.count(path) != 0) {
            continue;
        }
        prefetched_.emplace(path, decodePngFileAhead(path));
    }
}

Texture2D* TextureCache::textureForPath(const std::string& fullPath) const {
    auto found = textures_.find(fullPath);
    return found == textures_.end() ? nullptr : found->second.get();
}

void TextureCache::removeTexture(Texture2D* texture) {
    std::erase(awaitingUpload_, texture);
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
            std::erase(awaitingUpload_, it->second.get());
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
    awaitingUpload_.clear();
    textures_.clear();
    prefetched_.clear(); // waits for decodes still running
}

} // namespace engine
