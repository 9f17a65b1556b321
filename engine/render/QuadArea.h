#pragma once

#include "engine/render/PixelBox.h"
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

/// The pixels a quad touches (its bounds in points times the pixels per point along x and y,
/// rounded outwards).
PixelBox pixelsTouched(const Quad& quad, float scaleX, float scaleY);

/// The pixels whose colour `quad` sets to an opaque one whatever lies under them: those whose
/// centres lie inside it and whose samples of the texture (`texelsWide` × `texelsHigh`; linear
/// filtering reaches half a texel round the sample point) take only texels within `opaque`. With no
/// texture (`texelsWide` 0) every pixel inside it. Empty when the quad is turned, skewed or not
/// opaque in colour at a corner. Kept a little inside the exact edge, for the rounding of the GPU.
PixelBox opaquePixels(const Quad& quad, const TextureRect& opaque, int texelsWide, int texelsHigh, float scaleX,
                      float scaleY);

} // namespace engine
