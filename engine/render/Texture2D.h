#pragma once

#include <cstdint>
#include <functional>
#include <future>
#include <optional>
#include <string>

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"
#include "engine/render/GLRestorable.h"
#include "engine/render/Image.h"
#include "engine/render/OpaqueMask.h"

namespace engine {

/// A GL texture with the size of its image. Every texture keeps the source its pixels come from (a
/// file, encoded bytes, rasterised text), not the pixels: it makes them again from the source after
/// the GL context was lost. Sizes in points are pixels divided by the content scale.
///
/// A texture of a file decoded ahead has its size at once and its pixels later: they go to GL when
/// it is first drawn (waiting for the decode if it still runs) or earlier, in spare time.
class Texture2D : public Ref, public GLRestorable {
public:
    /// Makes the pixels of a texture; called on creation and again after a context loss.
    using ImageSource = std::function<std::optional<Image>()>;

    /// A texture of the pixels `source` makes, autoreleased; null (logged) when the source gives
    /// nothing. `description` names it in log lines.
    static Texture2D* createWithSource(ImageSource source, std::string description, float contentScale = 1);
    /// A texture of a PNG file, autoreleased; null (logged) when it cannot be decoded. `decoded`, when
    /// given, holds the file's pixels decoded already (the file is read again only after a context
    /// loss).
    static Texture2D* createWithFile(const std::string& path, float contentScale = 1,
                                     std::optional<Image> decoded = std::nullopt);
    /// A texture of a PNG file whose pixels `decoding` is still decoding on a worker thread (or, with
    /// no decode given, one that startDecoding() will get); its size comes from the file's header.
    /// Autoreleased; null (logged) when the header cannot be read.
    static Texture2D* createWithFileDecodedAhead(const std::string& path, float contentScale,
                                                 std::future<DecodedImage> decoding);
    /// A texture of PNG bytes held in memory (the bytes are kept for reloading), autoreleased.
    static Texture2D* createWithPngData(std::vector<std::uint8_t> png, std::string description,
                                        float contentScale = 1);

    ~Texture2D() override;

    int getPixelsWide() const { return pixelsWide_; }
    int getPixelsHigh() const { return pixelsHigh_; }
    /// The image size in points.
    Size getContentSize() const { return {pixelsWide_ / contentScale_, pixelsHigh_ / contentScale_}; }
    /// Points to pixels for this texture (the director's content scale when it was loaded).
    float getContentScale() const { return contentScale_; }
    bool hasPremultipliedAlpha() const { return premultipliedAlpha_; }
    /// The GL name (0 while there is no GL object).
    std::uint32_t getName() const { return name_; }
    /// Where the image came from (empty for textures made from memory).
    const std::string& getSourcePath() const { return sourcePath_; }

    /// Whether every pixel of the rectangle (in pixels, rows from the top down) is wholly opaque, as
    /// the pixels said when they were loaded. False while the pixels are not known yet, and for
    /// textures whose source does not tell (rasterised text).
    bool isOpaqueInPixels(int x, int y, int width, int height) const {
        return opaque_.isOpaque(x, y, width, height);
    }
    /// Grows whenever the texture gets other pixels (a new source, a decode taken in); what was
    /// learnt from the old ones no longer holds.
    std::uint32_t getPixelsVersion() const { return pixelsVersion_; }
    /// Calls that have sent pixels to GL since the process started, over every texture.
    static std::uint64_t uploadsSoFar() { return uploads_; }

    /// Replaces the source and uploads its pixels at once (a label whose text changed). Returns
    /// false, keeping the old pixels and source, when the new source gives nothing.
    bool replaceSource(ImageSource source);

    /// Whether pixels decoded ahead still wait, in part or whole, to go to GL.
    bool isUploadPending() const { return pixelsPending_; }
    /// Whether the decode of pending pixels has been given (it may still run).
    bool isDecodeStarted() const { return decoding_.valid() || decoded_.has_value(); }
    /// Gives a texture decoded ahead, whose decode was not given yet, the decode of its pixels.
    void startDecoding(std::future<DecodedImage> decoding);
    /// Whether the decode of pending pixels has ended, so that uploading them would not wait.
    bool isDecoded() const;
    /// Whether the texture has its GL storage (uploading the rows is what is left).
    bool hasStorage() const { return name_ != 0; }
    /// Rows of pixels decoded ahead that have not gone to GL yet (0 when none wait).
    int getPendingRows() const { return isUploadPending() ? pixelsHigh_ - rowsUploaded_ : 0; }
    /// The bytes of one row of pixels.
    std::size_t getRowBytes() const { return static_cast<std::size_t>(pixelsWide_) * 4; }
    /// Sends up to `rows` more rows of pixels decoded ahead to GL, waiting for their decode if it
    /// still runs (decoding them here if it was never started); the first call also makes the GL storage
    /// (with `rows` 0, it does only that). A failed decode is logged and leaves the texture without pixels.
    /// Nothing for a texture that has its pixels.
    void uploadDecodedRows(int rows);
    /// Makes the texture ready to be drawn; false when it has no pixels to draw with.
    bool prepareForDrawing() {
        if (isUploadPending()) {
            uploadDecodedRows(pixelsHigh_);
        }
        return name_ != 0;
    }

    void dropGLObjects() override;
    void restoreGLObjects() override;

protected:
    friend class TextureCache;
    Texture2D();

    bool initWithSource(ImageSource source, std::string description, float contentScale);
    void upload(const Image& image);
    /// Makes the GL texture, bound, with its filtering set.
    void makeName();
    /// Takes the pixels of a finished decode (waiting for it); false, logged, when it failed.
    bool takeDecoded();

    int pixelsWide_ = 0;
    int pixelsHigh_ = 0;
    float contentScale_ = 1;
    bool premultipliedAlpha_ = true;
    std::uint32_t name_ = 0;
    std::string sourcePath_;
    std::string description_;
    ImageSource source_;
    std::future<DecodedImage> decoding_;
    std::optional<Image> decoded_; ///< pixels decoded ahead, kept while rows of them wait for GL
    bool pixelsPending_ = false;   ///< decoded ahead, not all of it in GL yet
    int rowsUploaded_ = 0;
    OpaqueMask opaque_;
    std::uint32_t pixelsVersion_ = 0;
    static inline std::uint64_t uploads_ = 0;
};

} // namespace engine
