/*
 * Gives images to GL as textures and makes them again after a lost context. A texture made from a
 * source runs it and uploads at once. One decoded ahead starts with only its size: takeDecoded()
 * later collects the pixels, and uploadDecodedRows() sends them in as many steps as the caller
 * likes, until pixelsPending_ is cleared. Uploading, restoring and destroying a texture that has a
 * name need the GL context to be current.
 */
#include "engine/render/Texture2D.h"

#include <GLES2/gl2.h>

#include <algorithm>
#include <chrono>
#include <memory>

#include "engine/base/Log.h"
#include "engine/render/GLStateCache.h"

namespace engine {

Texture2D::Texture2D() : GLRestorable(Phase::Object) {}

Texture2D::~Texture2D() {
    if (name_ != 0) {
        GLuint name = name_;
        // GL may give a deleted name to a new texture, so the cache must not go on taking it for
        // this one.
        GLStateCache::instance().forgetTexture(name);
        glDeleteTextures(1, &name);
    }
}

Texture2D* Texture2D::createWithSource(ImageSource source, std::string description, float contentScale) {
    auto* texture = new Texture2D();
    if (!texture->initWithSource(std::move(source), std::move(description), contentScale)) {
        // Not autoreleased yet, so it can be deleted directly.
        delete texture;
        return nullptr;
    }
    texture->autorelease();
    return texture;
}

Texture2D* Texture2D::createWithFile(const std::string& path, float contentScale,
                                     std::optional<Image> decoded) {
    // The decoded image sits behind a shared pointer because std::function needs a copyable
    // callable; all copies then share the one image, which is handed out once.
    auto source = [path, first = std::make_shared<std::optional<Image>>(std::move(decoded))]() {
        if (*first) {
            std::optional<Image> ready = std::move(*first);
            // A moved-from optional still counts as filled; without the reset, the next call would
            // return an emptied image instead of reading the file.
            first->reset();
            return ready;
        }
        return loadPngFile(path);
    };
    Texture2D* texture = createWithSource(std::move(source), path, contentScale);
    if (texture) {
        texture->sourcePath_ = path;
    }
    return texture;
}

Texture2D* Texture2D::createWithFileDecodedAhead(const std::string& path, float contentScale,
                                                 std::future<DecodedImage> decoding) {
    int width = 0, height = 0;
    std::string error;
    if (!readPngSize(path, width, height, error) || width <= 0 || height <= 0) {
        log(LogPriority::Error, "RENDER", "texture %s has no pixels: %s", path.c_str(), error.c_str());
        return nullptr;
    }
    auto* texture = new Texture2D();
    texture->description_ = path;
    texture->sourcePath_ = path;
    texture->contentScale_ = contentScale > 0 ? contentScale : 1;
    texture->pixelsWide_ = width;
    texture->pixelsHigh_ = height;
    // Not run here: it serves a reload after the upload has finished and the pixels have been let
    // go.
    texture->source_ = [path] { return loadPngFile(path); };
    texture->decoding_ = std::move(decoding);
    texture->pixelsPending_ = true;
    texture->autorelease();
    return texture;
}

Texture2D* Texture2D::createWithPngData(std::vector<std::uint8_t> png, std::string description,
                                        float contentScale) {
    // The lambda copies the description, which is moved away only below. It hands out the bytes
    // without using them up, so it can run again.
    auto source = [png = std::move(png), description] {
        return decodePng(png.data(), png.size(), description);
    };
    return createWithSource(std::move(source), std::move(description), contentScale);
}

bool Texture2D::initWithSource(ImageSource source, std::string description, float contentScale) {
    description_ = std::move(description);
    contentScale_ = contentScale > 0 ? contentScale : 1;
    return replaceSource(std::move(source));
}

// The new source is run before anything is changed, which is how a failure leaves the old picture
// intact.
bool Texture2D::replaceSource(ImageSource source) {
    std::optional<Image> image = source ? source() : std::nullopt;
    if (!image || image->width <= 0 || image->height <= 0) {
        log(LogPriority::Error, "RENDER", "texture %s has no pixels", description_.c_str());
        return false;
    }
    source_ = std::move(source);
    upload(*image);
    return true;
}

void Texture2D::makeName() {
    if (name_ == 0) {
        GLuint name = 0;
        glGenTextures(1, &name);
        name_ = name;
    }
    // The parameters below apply to the bound texture. GLES 2.0 samples sizes that are not powers
    // of two only with clamped edges and no mipmaps, so both settings matter.
    GLStateCache::instance().bindTexture(name_);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
}

void Texture2D::upload(const Image& image) {
    makeName();
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4); // RGBA rows are always 4-byte aligned
    // Allocates the storage anew, so a replacement may differ in size from the old image.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, image.width, image.height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 image.rgba.data());
    ++uploads_;
    pixelsWide_ = image.width;
    pixelsHigh_ = image.height;
    premultipliedAlpha_ = image.premultipliedAlpha;
    opaque_ = image.opaque;
    ++pixelsVersion_;
}

bool Texture2D::isDecoded() const {
    // Waiting for zero seconds only asks for the state and does not block.
    return decoded_ ||
           (decoding_.valid() && decoding_.wait_for(std::chrono::seconds(0)) == std::future_status::ready);
}

void Texture2D::startDecoding(std::future<DecodedImage> decoding) {
    if (pixelsPending_ && !isDecodeStarted()) {
        decoding_ = std::move(decoding);
    }
}

bool Texture2D::takeDecoded() {
    if (decoded_) {
        return true;
    }
    DecodedImage decoded;
    if (decoding_.valid()) {
        // Blocks until the decode ends and leaves the future invalid; from then on decoded_ shows
        // that a decode was given.
        decoded = decoding_.get();
    } else {
        decoded.image = loadPngFileQuietly(sourcePath_, decoded.error); // wanted before its turn
    }
    // Storage and row offsets follow the size read from the header, so an image of another size
    // would be read out of bounds.
    if (!decoded.image || decoded.image->width != pixelsWide_ || decoded.image->height != pixelsHigh_) {
        // No longer pending, so a failed decode is not repeated at every draw.
        pixelsPending_ = false;
        log(LogPriority::Error, "RENDER", "texture %s has no pixels: %s", description_.c_str(),
            decoded.image ? "its size changed since its header was read" : decoded.error.c_str());
        return false;
    }
    decoded_ = std::move(decoded.image);
    premultipliedAlpha_ = decoded_->premultipliedAlpha;
    opaque_ = std::move(decoded_->opaque);
    ++pixelsVersion_;
    return true;
}

void Texture2D::uploadDecodedRows(int rows) {
    if (!isUploadPending() || !takeDecoded()) {
        return;
    }
    if (name_ == 0) {
        makeName();
        // Reserves the whole size without pixels, so that rows can arrive in parts.
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, pixelsWide_, pixelsHigh_, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     nullptr);
        rowsUploaded_ = 0;
    }
    // For a height of 100, three calls with 40 rows send 40, 40 and 20.
    rows = std::clamp(rows, 0, pixelsHigh_ - rowsUploaded_);
    if (rows > 0) {
        GLStateCache::instance().bindTexture(name_);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
        // Continues at the first unsent row: after 40 rows of width 50, at byte 8000.
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, rowsUploaded_, pixelsWide_, rows, GL_RGBA, GL_UNSIGNED_BYTE,
                        decoded_->rgba.data() + static_cast<std::size_t>(rowsUploaded_) * getRowBytes());
        ++uploads_;
        rowsUploaded_ += rows;
    }
    if (rowsUploaded_ == pixelsHigh_) {
        pixelsPending_ = false;
        decoded_.reset(); // from now on the file is the only copy
    }
}

void Texture2D::dropGLObjects() {
    // The name went with its context and is not deleted, as it could mean another texture in the
    // new one. Zero makes the next upload create a fresh one.
    name_ = 0;
    rowsUploaded_ = 0; // rows still held go again, all of them, into the next context
}

void Texture2D::restoreGLObjects() {
    if (isUploadPending()) {
        return; // its pixels go to the new context when they are first wanted
    }
    // Finished textures no longer hold pixels, so they are made again here, at once. On failure
    // the name stays 0 and prepareForDrawing() returns false.
    std::optional<Image> image = source_ ? source_() : std::nullopt;
    if (!image) {
        log(LogPriority::Error, "RENDER", "texture %s could not be reloaded after the context was lost",
            description_.c_str());
        return;
    }
    upload(*image);
}

} // namespace engine
