#include "engine/scene/SpriteFrame.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

// Frame rectangles are whole pixels divided by the content scale: back in pixels they are whole
// again but for rounding, which must not grow the region by a pixel.
int pixelsDown(float points, float scale) {
    float pixels = points * scale;
    float nearest = std::round(pixels);
    return static_cast<int>(std::fabs(pixels - nearest) < 1e-3f ? nearest : std::floor(pixels));
}

int pixelsUp(float points, float scale) {
    float pixels = points * scale;
    float nearest = std::round(pixels);
    return static_cast<int>(std::fabs(pixels - nearest) < 1e-3f ? nearest : std::ceil(pixels));
}

} // namespace

FrameOpacity SpriteFrame::getOpacity() const {
    const Texture2D* texture = texture_.get();
    if (texture == nullptr) {
        return FrameOpacity::Translucent;
    }
    if (opacityForPixels_ != texture->getPixelsVersion()) {
        opacityForPixels_ = texture->getPixelsVersion();
        float scale = texture->getContentScale();
        // A rotated frame lies turned in the texture: its height runs along the texture's x.
        float width = rotated_ ? rect_.size.height : rect_.size.width;
        float height = rotated_ ? rect_.size.width : rect_.size.height;
        int left = pixelsDown(rect_.origin.x, scale), top = pixelsDown(rect_.origin.y, scale);
        int right = pixelsUp(rect_.origin.x + width, scale), bottom = pixelsUp(rect_.origin.y + height, scale);
        opacity_ = FrameOpacity::Translucent;
        if (texture->isOpaqueInPixels(left, top, right - left, bottom - top)) {
            // The ring of texels around the frame; at the texture's edges the sampler repeats the
            // frame's own edge.
            int ringLeft = std::max(left - 1, 0), ringTop = std::max(top - 1, 0);
            int ringRight = std::min(right + 1, texture->getPixelsWide());
            int ringBottom = std::min(bottom + 1, texture->getPixelsHigh());
            opacity_ = texture->isOpaqueInPixels(ringLeft, ringTop, ringRight - ringLeft, ringBottom - ringTop)
                           ? FrameOpacity::Whole
                           : FrameOpacity::Inside;
        }
    }
    return opacity_;
}

} // namespace engine
