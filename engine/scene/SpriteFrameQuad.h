#pragma once

#include <cstdint>

#include "engine/base/Geometry.h"
#include "engine/render/Renderer.h"
#include "engine/scene/SpriteFrame.h"

namespace engine {

/// Which axes a sprite mirrors its image on.
enum class SpriteFlip : std::uint8_t { None = 0, X = 1, Y = 2, Both = 3 };

/// The quad that shows `frame` on a node whose content is the frame's original (untrimmed) size: the
/// trimmed image sits where its offset puts it, turned back upright when the sheet stored it rotated,
/// mirrored inside the content as `flip` says, and taken to world points by `nodeToWorld`.
/// Every corner gets the colour `rgba` (straight, not premultiplied).
Quad spriteFrameQuad(const SpriteFrame& frame, const AffineTransform& nodeToWorld,
                     const std::uint8_t (&rgba)[4], SpriteFlip flip = SpriteFlip::None);

/// The texture coordinates (0 to 1, v down) of a frame's corners as the image stands upright:
/// bottom-left, bottom-right, top-left, top-right.
struct FrameTexCoords {
    float u[4];
    float v[4];
};
FrameTexCoords frameTexCoords(const SpriteFrame& frame);

} // namespace engine
