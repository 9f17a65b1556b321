/*
 * Fits a screen of fixed size into a window's drawable area and converts points between the two.
 * The constructor works out the fit once and the other methods only read it, so a new drawable
 * size needs a new object. toFrame goes from window units through drawable pixels to frame pixels,
 * and toWindow goes the same way back.
 */
#include "engine/platform/desktop/Letterbox.h"

#include <algorithm>
#include <cmath>

namespace engine {

// Sizes below 1 become 1, which keeps every divisor here above zero.
Letterbox::Letterbox(int frameWidth, int frameHeight, int drawableWidth, int drawableHeight)
    : frameWidth_(std::max(frameWidth, 1)), frameHeight_(std::max(frameHeight, 1)),
      drawableWidth_(std::max(drawableWidth, 1)), drawableHeight_(std::max(drawableHeight, 1)) {
    // The smaller ratio fits both ways: 480x320 in 1000x800 gives 2.083 and 2.5, so the fit is
    // 1000x667 at x 0, y 66.
    double scale = std::min(static_cast<double>(drawableWidth_) / frameWidth_,
                            static_cast<double>(drawableHeight_) / frameHeight_);
    fit_.width = std::clamp(static_cast<int>(std::lround(frameWidth_ * scale)), 1, drawableWidth_);
    fit_.height = std::clamp(static_cast<int>(std::lround(frameHeight_ * scale)), 1, drawableHeight_);
    fit_.x = (drawableWidth_ - fit_.width) / 2;
    fit_.y = (drawableHeight_ - fit_.height) / 2;
}

Letterbox::Rect Letterbox::viewport() const {
    // In that example y becomes 800 - 66 - 667 = 67, as the odd bar pixel lies below.
    return {fit_.x, drawableHeight_ - fit_.y - fit_.height, fit_.width, fit_.height};
}

Letterbox::FramePoint Letterbox::toFrame(float windowX, float windowY, int windowWidth,
                                         int windowHeight) const {
    double px = windowX * static_cast<double>(drawableWidth_) / std::max(windowWidth, 1);
    double py = windowY * static_cast<double>(drawableHeight_) / std::max(windowHeight, 1);
    double fx = (px - fit_.x) * frameWidth_ / fit_.width;
    double fy = (py - fit_.y) * frameHeight_ / fit_.height;
    FramePoint point;
    // Decided before clamping, which would make every point look inside.
    point.inside = fx >= 0 && fy >= 0 && fx <= frameWidth_ && fy <= frameHeight_;
    point.x = static_cast<float>(std::clamp(fx, 0.0, static_cast<double>(frameWidth_)));
    point.y = static_cast<float>(std::clamp(fy, 0.0, static_cast<double>(frameHeight_)));
    return point;
}

void Letterbox::toWindow(float frameX, float frameY, int windowWidth, int windowHeight, float& windowX,
                         float& windowY) const {
    double px = fit_.x + static_cast<double>(frameX) * fit_.width / frameWidth_;
    double py = fit_.y + static_cast<double>(frameY) * fit_.height / frameHeight_;
    windowX = static_cast<float>(px * std::max(windowWidth, 1) / drawableWidth_);
    windowY = static_cast<float>(py * std::max(windowHeight, 1) / drawableHeight_);
}

} // namespace engine
