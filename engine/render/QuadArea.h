#pragma once

#include "engine/render/Renderer.h"

namespace engine {

/// The area of the part of `quad` that lies inside the rectangle (0, 0)-(width, height), in the
/// quad's units squared: what the rasteriser shades of it in a target of that size.
float quadAreaWithin(const Quad& quad, float width, float height);

/// An axis-aligned rectangle a quad fills exactly; false when the quad is turned or skewed.
struct QuadBounds {
    float left = 0, bottom = 0, right = 0, top = 0;
    bool contains(const Quad& quad) const;
};
bool axisAlignedBounds(const Quad& quad, QuadBounds& bounds);

} // namespace engine
