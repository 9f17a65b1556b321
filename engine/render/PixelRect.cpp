/*
 * Intersects pixel rectangles and cuts a hole out of a list of them, appending the remaining parts
 * to the output.
 */
#include "engine/render/PixelRect.h"

#include <algorithm>

namespace engine {

PixelRect PixelRect::intersect(const PixelRect& other) const {
    return {std::max(left, other.left), std::max(bottom, other.bottom), std::min(right, other.right),
            std::min(top, other.top)};
}

void subtractRect(const std::vector<PixelRect>& rects, const PixelRect& hole, std::vector<PixelRect>& out) {
    for (const PixelRect& rect : rects) {
        PixelRect inside = rect.intersect(hole);
        if (inside.empty()) {
            out.push_back(rect);
            continue;
        }
        // Where the hole covers only a corner, some pieces have no extent and are dropped below:
        // {6, 6, 12, 12} cut from {0, 0, 8, 8} leaves {0, 0, 8, 6} and {0, 6, 6, 8}.
        const PixelRect pieces[4] = {
            {rect.left, rect.bottom, rect.right, inside.bottom},   // below the hole
            {rect.left, inside.top, rect.right, rect.top},         // above it
            {rect.left, inside.bottom, inside.left, inside.top},   // left of it
            {inside.right, inside.bottom, rect.right, inside.top}, // right of it
        };
        for (const PixelRect& piece : pieces) {
            if (!piece.empty()) {
                out.push_back(piece);
            }
        }
    }
}

} // namespace engine
