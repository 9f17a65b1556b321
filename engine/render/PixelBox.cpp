/*
 * Intersects, cuts and merges pixel rectangles, so that an area can be kept as a list of disjoint
 * boxes.
 */
#include "engine/render/PixelBox.h"

#include <algorithm>

namespace engine {

// Boxes that do not overlap give crossed or equal sides, which empty() reports as empty.
PixelBox PixelBox::intersect(const PixelBox& other) const {
    return {std::max(left, other.left), std::max(bottom, other.bottom), std::min(right, other.right),
            std::min(top, other.top)};
}

void subtractRect(const std::vector<PixelBox>& rects, const PixelBox& hole, std::vector<PixelBox>& out) {
    for (const PixelBox& rect : rects) {
        PixelBox inside = rect.intersect(hole);
        if (inside.empty()) {
            out.push_back(rect);
            continue;
        }
        // The bands take the full width and the side parts only the hole's height, so no pixel is
        // listed twice. Cutting {4, 4, 6, 6} from {0, 0, 10, 10} leaves areas 40, 40, 8 and 8,
        // which is 100 less 4.
        const PixelBox pieces[4] = {
            {rect.left, rect.bottom, rect.right, inside.bottom},   // below the hole
            {rect.left, inside.top, rect.right, rect.top},         // above it
            {rect.left, inside.bottom, inside.left, inside.top},   // left of it
            {inside.right, inside.bottom, rect.right, inside.top}, // right of it
        };
        for (const PixelBox& piece : pieces) {
            if (!piece.empty()) {
                out.push_back(piece);
            }
        }
    }
}

void joinRects(std::vector<PixelBox>& rects) {
    // The search restarts after each join, since the grown box may now match one already passed
    // over. Each join removes a box, so the loop ends.
    for (bool joined = true; joined;) {
        joined = false;
        for (std::size_t i = 0; i < rects.size() && !joined; ++i) {
            for (std::size_t j = i + 1; j < rects.size() && !joined; ++j) {
                PixelBox& a = rects[i];
                const PixelBox& b = rects[j];
                bool column = a.left == b.left && a.right == b.right && (a.top == b.bottom || b.top == a.bottom);
                bool row = a.bottom == b.bottom && a.top == b.top && (a.right == b.left || b.right == a.left);
                if (column || row) {
                    a = {std::min(a.left, b.left), std::min(a.bottom, b.bottom), std::max(a.right, b.right),
                         std::max(a.top, b.top)};
                    // Erasing invalidates `b`, so the union is stored first; `a` stays valid
                    // because i is below j.
                    rects.erase(rects.begin() + static_cast<std::ptrdiff_t>(j));
                    joined = true;
                }
            }
        }
    }
}

} // namespace engine
