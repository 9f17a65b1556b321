#pragma once

#include <future>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/render/Texture2D.h"

namespace engine {

/// When a texture's pixels are loaded: now, on the game thread; decoded ahead on a worker thread at
/// once and sent to GL when first drawn or in spare time; or when wanted: decoded and sent to GL
/// when first drawn, or ahead like DecodedAhead once TextureCache::decodeWantedSoon() says they
/// are near. Until then a texture loaded when wanted holds neither decoded pixels nor GL storage.
enum class TextureLoading : std::uint8_t { Now, DecodedAhead, WhenWanted };

/// The textures loaded from files, one per full path. The cache holds a reference to each.
class TextureCache {
public:
    /// The one cache of the process.
    static TextureCache& instance();

    /// The texture of an asset (looked up through FileUtils), loading it on first use; null (logged)
    /// when it is missing or cannot be decoded. The cache keeps it: do not keep it yourself without
    /// retaining it.
    Texture2D* addImage(const std::string& name);
    /// The texture of an image asset at once, with its size but not yet its pixels: they are decoded
    /// on a worker thread and go to GL when the texture is first drawn or in spare time
    /// (uploadDecodedTextures). Such textures decode one after the other, each once the one before
    /// is in GL. Null (logged) when the asset is missing or not a PNG. An asset
    /// already cached is returned as it is.
    Texture2D* addImageDecodedAhead(const std::string& name);
    /// The texture of an image asset at once, with its size but not its pixels, which are neither
    /// decoded nor in GL until it is first drawn or decodeWantedSoon() is called. Null (logged) when
    /// the asset is missing or not a PNG. An asset already cached is returned as it is.
    Texture2D* addImageWhenWanted(const std::string& name);
    /// Starts decoding on worker threads, all at once, the textures added when wanted that have no
    /// pixels yet: a caller knows they will be drawn soon (a run about to start). Their pixels go
    /// to GL in spare time (uploadDecodedTextures) or when first drawn.
    void decodeWantedSoon();
    /// The same for one cached texture: a texture added when wanted is decoded ahead from here on;
    /// any other is left as it is.
    void decodeSoon(Texture2D* texture);
    /// Sends to GL the pixels of textures decoded ahead whose decode has ended, as much of them as
    /// fits in `seconds` at the upload speed seen so far (a large texture may take several calls).
    /// Returns how many textures it finished.
    int uploadDecodedTextures(double seconds);
    /// How many textures decoded ahead have not sent their pixels to GL yet.
    std::size_t countUploadsPending() const;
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

    /// The content scale given to textures loaded from now on (points to pixels), so that a 2×
    /// sheet loaded on a 2× screen has the size in points of its 1× twin. The director sets it
    /// with its own; 1 until then, and any value that is not positive stands for 1.
    void setContentScale(float scale) { contentScale_ = scale > 0 ? scale : 1; }
    float getContentScale() const { return contentScale_; }

private:
    /// The cached texture of `name`, or a new one whose pixels come later (`created` says which);
    /// null when the file is missing.
    Texture2D* addDeferredImage(const std::string& name, const char* caller, bool& created);
    /// Starts the decode of the first texture waiting for one, unless a decode is under way.
    void startNextDecode();
    /// Starts the decode of a texture wanted soon at once and lets spare time upload it.
    void decodeNowAhead(Texture2D& texture);
    /// One upload step of a decoded texture within `seconds`; returns the time it took.
    double uploadStep(Texture2D& texture, double seconds);
    /// The full path of an asset, or empty (logged) when it is missing.
    std::string pathOf(const std::string& name) const;
    /// The decode started for a path by prefetchImages, taken out of the waiting list (may be empty).
    std::future<DecodedImage> takePrefetched(const std::string& path);

    std::map<std::string, RefPtr<Texture2D>> textures_;
    std::map<std::string, std::future<DecodedImage>> prefetched_;
    /// Cached textures decoded ahead whose pixels may still wait to go to GL.
    std::vector<Texture2D*> awaitingUpload_;
    /// Cached textures added when wanted whose decode has not been asked for.
    std::vector<Texture2D*> wanted_;
    /// Seconds one byte has taken to get GL storage, and to fill it; guesses until a step was timed.
    double storageSecondsPerByte_ = 0.5e-9;
    double rowSecondsPerByte_ = 0.5e-9;
    float contentScale_ = 1;
};

} // namespace engine
