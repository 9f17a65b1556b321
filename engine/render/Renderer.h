#pragma once

#include <cstddef>
#include <cstdint>

namespace engine {

class Texture2D;

/// One corner of a quad: position in pixels of the frame, colour, texture coordinates.
struct QuadVertex {
    float x = 0;
    float y = 0;
    std::uint8_t r = 255, g = 255, b = 255, a = 255;
    float u = 0;
    float v = 0;
};

/// Four corners: bottom-left, bottom-right, top-left, top-right.
struct Quad {
    QuadVertex bl, br, tl, tr;
};

enum class BlendMode : std::uint8_t {
    PremultipliedAlpha, ///< src = one, dst = one minus src alpha
    Alpha,              ///< src = src alpha, dst = one minus src alpha
    Additive,           ///< src = src alpha, dst = one
};

/// What nodes draw into. Nodes never touch GL: they hand quads to the renderer, which batches them.
/// A null texture draws the quads in their vertex colours.
class Renderer {
public:
    virtual ~Renderer() = default;
    /// Queues `count` quads with one texture and blend mode, in drawing order.
    virtual void drawQuads(Texture2D* texture, BlendMode blend, const Quad* quads, std::size_t count) = 0;
};

} // namespace engine
