#pragma once

#include <cstddef>
#include <vector>

namespace engine {

/// A rectangle of whole pixels of the target, from its bottom-left pixel (left, bottom) to just
/// before (right, top): y runs up, as in GL's window coordinates.
struct PixelBox {
    int left = 0, bottom = 0, right = 0, top = 0;

    bool empty() const { return right <= left || top <= bottom; }
    double area() const { return empty() ? 0.0 : static_cast<double>(right - left) * (top - bottom); }
    PixelBox intersect(const PixelBox& other) const;
    bool operator==(const PixelBox& other) const {
        return left == other.left && bottom == other.bottom && right == other.right && top == other.top;
    }
};

/// Appends to `out` what is left of each of the disjoint `rects` once `hole` is taken away: each
/// rectangle the hole touches leaves up to four (the bands below and above it, the parts beside it).
/// The results are disjoint too.
void subtractRect(const std::vector<PixelBox>& rects, const PixelBox& hole, std::vector<PixelBox>& out);

/// Joins rectangles of `rects` (disjoint) that share a whole side, until no two do.
void joinRects(std::vector<PixelBox>& rects);

} // namespace engine
