#pragma once

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"
#include "engine/render/Texture2D.h"

namespace engine {

/// A region of a texture as a sprite shows it. `rect` is in the texture's points (for a rotated
/// frame the rectangle is stored turned 90° clockwise in the texture, so its width in the texture is
/// the frame's height); `offset` moves the trimmed image from the centre of `originalSize`, y up.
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

    SpriteFrame() = default;

private:
    RefPtr<Texture2D> texture_;
    Rect rect_;
    bool rotated_ = false;
    Point offset_;
    Size originalSize_;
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
