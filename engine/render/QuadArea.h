#pragma once

#include "engine/render/Renderer.h"

namespace engine {

/// An axis-aligned rectangle a quad fills exactly; false when the quad is turned or skewed.
struct QuadBounds {
    float left = 0, bottom = 0, right = 0, top = 0;
    bool contains(const Quad& quad) const;
};
bool axisAlignedBounds(const Quad& quad, QuadBounds& bounds);

/// The area of the part of `quad` that lies inside `area`, in the quad's units squared: what the
/// rasteriser shades of it when it draws only there.
float quadAreaWithin(const Quad& quad, const QuadBounds& area);

} // namespace engine
