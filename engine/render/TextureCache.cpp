/*
 * Keeps one texture per full image path and brings its pixels to GL, either during the call or
 * later. addImage uses up a decode begun by prefetchImages if there is one; the two deferred adds
 * share addDeferredImage, then list a new texture in awaitingUpload_ or wanted_. decodeSoon and
 * decodeWantedSoon take textures from wanted_ to awaitingUpload_, which repeated calls of
 * uploadDecodedTextures work off within a time budget. Both lists hold bare pointers that rely on
 * the references in textures_, so a texture leaves them before its reference is dropped.
 */
#include "engine/render/TextureCache.h"

#include <algorithm>
#include <chrono>

#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"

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

// Moves the future out before erasing its entry, so each prefetched decode is used at most once.
// With no entry, the future returned is not valid().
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
        // Blocks until the worker has finished. The entry is already gone, so after a failed
        // decode a later addImage loads the file itself, unless it was prefetched again.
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

Texture2D* TextureCache::addDeferredImage(const std::string& name, const char* caller, bool& created) {
    // Stays false for a cached texture, so the callers neither list it twice nor move it between
    // lists.
    created = false;
    ENGINE_CHECK_RETURN(!name.empty(), nullptr, "RENDER", "%s: no image name given", caller);
    std::string path = pathOf(name);
    if (path.empty()) {
        return nullptr;
    }
    if (Texture2D* cached = textureForPath(path)) {
        return cached;
    }
    Texture2D* texture = Texture2D::createWithFileDecodedAhead(path, getContentScale(), takePrefetched(path));
    if (texture) {
        textures_.emplace(path, texture);
        created = true;
    }
    return texture;
}

Texture2D* TextureCache::addImageDecodedAhead(const std::string& name) {
    bool created = false;
    Texture2D* texture = addDeferredImage(name, "addImageDecodedAhead", created);
    if (created) {
        awaitingUpload_.emplace_back(texture);
        startNextDecode();
    }
    return texture;
}

Texture2D* TextureCache::addImageWhenWanted(const std::string& name) {
    bool created = false;
    Texture2D* texture = addDeferredImage(name, "addImageWhenWanted", created);
    if (created) {
        wanted_.emplace_back(texture);
    }
    return texture;
}

// Only a texture still in wanted_ qualifies. Its entry goes first, so a second call finds nothing;
// null is never listed and is ignored too.
void TextureCache::decodeSoon(Texture2D* texture) {
    auto wanted = std::find(wanted_.begin(), wanted_.end(), texture);
    if (wanted == wanted_.end()) {
        return;
    }
    wanted_.erase(wanted);
    decodeNowAhead(*texture);
}

void TextureCache::decodeNowAhead(Texture2D& texture) {
    // Wanted soon, so not in turn: the decodes run side by side, and the spare time of the frames
    // before the texture is drawn uploads them.
    if (texture.isUploadPending()) {
        texture.startDecoding(decodePngFileAhead(texture.getSourcePath()));
        awaitingUpload_.emplace_back(&texture);
    }
}

void TextureCache::decodeWantedSoon() {
    for (Texture2D* texture : wanted_) {
        decodeNowAhead(*texture); // not when drawn already
    }
    wanted_.clear();
}

namespace {

double secondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

} // namespace

int TextureCache::uploadDecodedTextures(double seconds) {
    // A large sheet takes longer than a frame leaves over, so it goes in steps: its GL storage
    // first, then as many rows as fit, frame after frame. Each step is timed to size the next; a
    // texture whose next step does not fit leaves the time to the others.
    int finished = 0;
    for (auto it = awaitingUpload_.begin(); it != awaitingUpload_.end() && seconds > 0;) {
        Texture2D* texture = *it;
        if (!texture->isUploadPending()) { // drawn already
            it = awaitingUpload_.erase(it);
            continue;
        }
        if (texture->isDecoded()) {
            seconds -= uploadStep(*texture, seconds);
        }
        if (texture->isUploadPending()) {
            ++it;
            continue;
        }
        finished += 1;
        it = awaitingUpload_.erase(it);
    }
    // The loop above stops when the time runs out, which can leave drawn textures further down the
    // list; they go here.
    std::erase_if(awaitingUpload_,
                  [](const Texture2D* texture) { return !texture->isUploadPending(); }); // drawn
    startNextDecode();
    return finished;
}

// Takes two passes, because a pending texture whose decode has begun must hold back the next one
// wherever it stands in the list. Decodes begun by decodeNowAhead count too, so after
// decodeWantedSoon the queue waits until those are in GL.
void TextureCache::startNextDecode() {
    // One decode at a time, the next once the last is in GL: the decoded copies never pile up in
    // memory beside their GL copies.
    for (const Texture2D* texture : awaitingUpload_) {
        if (texture->isUploadPending() && texture->isDecodeStarted()) {
            return;
        }
    }
    for (Texture2D* texture : awaitingUpload_) {
        if (texture->isUploadPending()) {
            texture->startDecoding(decodePngFileAhead(texture->getSourcePath()));
            return;
        }
    }
}

// Predicts each cost from the last measured seconds per byte and does only what should fit; when
// nothing fits it returns 0. The time returned can exceed `seconds` if the prediction was too low,
// which ends the caller's loop.
double TextureCache::uploadStep(Texture2D& texture, double seconds) {
    auto bytes = static_cast<double>(texture.getRowBytes());
    double spent = 0;
    if (!texture.hasStorage()) {
        double storageBytes = bytes * texture.getPendingRows();
        // With 1000 rows of 4096 bytes and the initial rate of 0.5e-9, storage is predicted to
        // take 0.002048 s: a budget of 0.002 s stops here, one of 0.003 s goes on.
        if (storageBytes * storageSecondsPerByte_ > seconds) {
            return 0;
        }
        auto start = std::chrono::steady_clock::now();
        texture.uploadDecodedRows(0);
        spent = secondsSince(start);
        storageSecondsPerByte_ = spent / storageBytes;
    }
    // The time left after the storage step sets the row count, rounded down: 0.001 s at 4096 bytes
    // a row and 0.5e-9 s a byte gives 488 rows. If storage overran the budget, the quotient is
    // negative and no row is sent.
    int rows = std::min(texture.getPendingRows(),
                        static_cast<int>((seconds - spent) / (bytes * rowSecondsPerByte_)));
    if (rows > 0) {
        auto start = std::chrono::steady_clock::now();
        texture.uploadDecodedRows(rows);
        double took = secondsSince(start);
        // The floor keeps the rate above zero when the clock saw no time pass, because the next
        // call divides by it.
        rowSecondsPerByte_ = std::max(took / (bytes * rows), 1e-12);
        spent += took;
    }
    return spent;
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
        // Asks FileUtils directly, not through pathOf, so a missing file is skipped without an
        // error from the cache. A name given twice is caught by the prefetched_ check.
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
    // Both lists lose the pointer before the map drops its reference, which may be the last one
    // and destroy the texture.
    std::erase(awaitingUpload_, texture);
    std::erase(wanted_, texture);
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
            std::erase(wanted_, it->second.get());
            it = textures_.erase(it);
        } else {
            ++it;
        }
    }
}

void TextureCache::removeAllTextures() {
    awaitingUpload_.clear();
    wanted_.clear();
    textures_.clear();
    prefetched_.clear(); // waits for decodes still running
}

} // namespace engine
