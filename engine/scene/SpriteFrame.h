#pragma once

#include <cstdint>

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture2D.h"

namespace engine {

/// A region of a texture as a sprite shows it. `rect` is in the texture's points (for a rotated
/// frame the rectangle is stored turned 90° clockwise in the texture, so its width in the texture is
/// the frame's height); `offset` moves the trimmed image from the centre of `originalSize`, y up.
/// How much of a frame's pixels are wholly opaque. A quad drawn from a frame can sample the texels
/// just around it at its edges (filtering), so a frame opaque inside may still show through there.
enum class FrameOpacity : std::uint8_t {
    Translucent, ///< some pixel of the frame is not wholly opaque
    Inside,      ///< the frame's pixels are, the texels around it are not
    Whole,       ///< the frame's pixels and the texels around it are
};

class SpriteFrame : public Ref {
public:
    /// A new frame, autoreleased.
    static SpriteFrame* create(Texture2D* texture, const Rect& rect, bool rotated = false, Point offset = {},
                               Size originalSize = {});

    Texture2D* getTexture() const { return texture_.get(); }
    /// The frame's region in the texture, in points, as the image stands (unrotated size).
    const Rect& getRect() const { return rect_; }
    bool isRotated() const { return rotated_; }
    const Point& getOffset() const { return offset_; }
    /// The untrimmed image size in points; the size a sprite of this frame has.
    const Size& getOriginalSize() const { return originalSize_; }
    /// How opaque the frame's pixels are, as the texture's pixels said when they were loaded
    /// (Translucent until they are known).
    FrameOpacity getOpacity() const;
    /// The largest rectangle of the frame's pixels that are all wholly opaque, in the texture's
    /// coordinates (0 to 1), as the texture's pixels said when they were loaded; empty when there
    /// is none of some size (a few texels each way).
    TextureRect getOpaquePart() const;

    SpriteFrame() = default;

private:
    RefPtr<Texture2D> texture_;
    Rect rect_;
    bool rotated_ = false;
    Point offset_;
    Size originalSize_;
    mutable std::uint32_t opacityForPixels_ = 0; ///< the texture's pixels version getOpacity() last read
    mutable FrameOpacity opacity_ = FrameOpacity::Translucent;
    mutable TextureRect opaquePart_;
    /// The frame's region in whole pixels of the texture, rows from the top down.
    void pixelRegion(int& left, int& top, int& right, int& bottom) const;
};

inline SpriteFrame* SpriteFrame::create(Texture2D* texture, const Rect& rect, bool rotated, Point offset,
                                        Size originalSize) {
    auto* frame = new SpriteFrame();
    frame->texture_ = texture;
    frame->rect_ = rect;
    frame->rotated_ = rotated;
    frame->offset_ = offset;
    frame->originalSize_ = (originalSize.width > 0 || originalSize.height > 0) ? originalSize : rect.size;
    frame->autorelease();
    return frame;
}

} // namespace engine
