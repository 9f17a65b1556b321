#pragma once

#include <cstdint>
#include <string>

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"

namespace engine {

/// A GL texture with the size of its image. Textures made from a file reload themselves from it
/// after the GL context was lost. Sizes in points are pixels divided by the content scale.
class Texture2D : public Ref {
public:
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

protected:
    friend class TextureCache;
    Texture2D() = default;

    int pixelsWide_ = 0;
    int pixelsHigh_ = 0;
    float contentScale_ = 1;
    bool premultipliedAlpha_ = true;
    std::uint32_t name_ = 0;
    std::string sourcePath_;
};

} // namespace engine
