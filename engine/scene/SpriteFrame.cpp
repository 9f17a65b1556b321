#include "engine/scene/SpriteFrame.h"

#include <algorithm>
#include <cmath>
#include <vector>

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

void SpriteFrame::pixelRegion(int& left, int& top, int& right, int& bottom) const {
    float scale = texture_->getContentScale();
    // A rotated frame lies turned in the texture: its height runs along the texture's x.
    float width = rotated_ ? rect_.size.height : rect_.size.width;
    float height = rotated_ ? rect_.size.width : rect_.size.height;
    left = pixelsDown(rect_.origin.x, scale), top = pixelsDown(rect_.origin.y, scale);
    right = pixelsUp(rect_.origin.x + width, scale), bottom = pixelsUp(rect_.origin.y + height, scale);
}

namespace {

/// The largest rectangle of opaque pixels within the region (histogram of opaque runs per row).
TextureRect largestOpaqueRect(const Texture2D& texture, int left, int top, int right, int bottom) {
    constexpr int kSmallest = 8; // texels each way
    const int width = right - left;
    std::vector<int> heights(static_cast<std::size_t>(std::max(width, 0)) + 1, 0);
    std::vector<int> stack;
    long long best = 0;
    int bestLeft = 0, bestTop = 0, bestRight = 0, bestBottom = 0;
    for (int y = top; y < bottom; ++y) {
        for (int x = 0; x < width; ++x) {
            int& h = heights[static_cast<std::size_t>(x)];
            h = texture.isOpaqueInPixels(left + x, y, 1, 1) ? h + 1 : 0;
        }
        stack.clear();
        for (int x = 0; x <= width; ++x) { // heights[width] stays 0 and empties the stack
            int h = heights[static_cast<std::size_t>(x)];
            while (!stack.empty() && heights[static_cast<std::size_t>(stack.back())] >= h) {
                int tall = heights[static_cast<std::size_t>(stack.back())];
                stack.pop_back();
                int from = stack.empty() ? 0 : stack.back() + 1;
                long long area = static_cast<long long>(tall) * (x - from);
                if (area > best && tall >= kSmallest && x - from >= kSmallest) {
                    best = area;
                    bestLeft = left + from, bestRight = left + x, bestTop = y + 1 - tall, bestBottom = y + 1;
                }
            }
            stack.push_back(x);
        }
    }
    if (best == 0) {
        return {};
    }
    float w = static_cast<float>(texture.getPixelsWide()), h = static_cast<float>(texture.getPixelsHigh());
    return {bestLeft / w, bestTop / h, bestRight / w, bestBottom / h};
}

} // namespace

TextureRect SpriteFrame::getOpaquePart() const {
    getOpacity(); // reads the pixels again when they have changed
    return opaquePart_;
}

FrameOpacity SpriteFrame::getOpacity() const {
    const Texture2D* texture = texture_.get();
    if (texture == nullptr) {
        return FrameOpacity::Translucent;
    }
    if (opacityForPixels_ != texture->getPixelsVersion()) {
        opacityForPixels_ = texture->getPixelsVersion();
        int left, top, right, bottom;
        pixelRegion(left, top, right, bottom);
        opacity_ = FrameOpacity::Translucent;
        opaquePart_ = {};
        if (texture->isOpaqueInPixels(left, top, right - left, bottom - top)) {
            // The ring of texels around the frame; at the texture's edges the sampler repeats the
            // frame's own edge.
            int ringLeft = std::max(left - 1, 0), ringTop = std::max(top - 1, 0);
            int ringRight = std::min(right + 1, texture->getPixelsWide());
            int ringBottom = std::min(bottom + 1, texture->getPixelsHigh());
            opacity_ = texture->isOpaqueInPixels(ringLeft, ringTop, ringRight - ringLeft, ringBottom - ringTop)
                           ? FrameOpacity::Whole
                           : FrameOpacity::Inside;
        } else {
            opaquePart_ = largestOpaqueRect(*texture, std::max(left, 0), std::max(top, 0),
                                            std::min(right, texture->getPixelsWide()),
                                            std::min(bottom, texture->getPixelsHigh()));
        }
    }
    return opacity_;
}

} // namespace engine
