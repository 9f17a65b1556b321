#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "engine/base/Geometry.h"

namespace engine {

class Texture2D;

/// One corner of a quad: position in points of the window (world space, y up, origin at the bottom
/// left; the renderer scales by the content scale), colour, texture coordinates.
/// Colours are straight (not premultiplied): tint and opacity as the node has them; the renderer
/// premultiplies them for the PremultipliedAlpha blend mode. Texture coordinates run from 0 to 1,
/// u to the right and v downwards: v = 0 is the top row of the image.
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
    Opaque,             ///< every pixel drawn is wholly opaque: no blending
    /// Opaque but at its edges, where filtering reaches the texels around its image: no blending
    /// where nothing is drawn under it yet, else as PremultipliedAlpha.
    OpaqueInside,
};

/// A rectangle of a texture in texture coordinates (0 to 1, v downwards).
struct TextureRect {
    float u0 = 0, v0 = 0, u1 = 0, v1 = 0;
    bool empty() const { return u1 <= u0 || v1 <= v0; }
};

/// A rectangle of a target's pixels, from its bottom left.
struct PixelRect {
    int x = 0, y = 0, width = 0, height = 0;
    bool operator==(const PixelRect& other) const {
        return x == other.x && y == other.y && width == other.width && height == other.height;
    }
};

/// How a frame differed from the one before it, whether or not the target still shows that one.
enum class FrameChange : std::uint8_t {
    None,  ///< the same quads, textures and setup
    Small, ///< within a part small enough to be drawn again alone
    Large, ///< anything more (or there was no frame before)
};

/// What a frame is drawn into: the window in points and the points-to-pixels factor.
struct FrameSetup {
    Size windowPoints;
    float contentScale = 1;
    /// Colour the frame is cleared to, 0 to 1 per channel.
    float clearRed = 0, clearGreen = 0, clearBlue = 0, clearAlpha = 1;
    /// The target still shows the last frame drawn, so a frame that would draw exactly the same
    /// need not be drawn (nor shown) again.
    bool keepsLastFrame = false;
    /// Where in the target the window's points go; empty: from the corner at the content scale. A
    /// view that scales its frame into a window of another size puts it here, and the frame is
    /// drawn (and cleared) only there.
    PixelRect viewport;
};

/// What nodes draw into. Nodes never touch GL: they hand quads to the renderer, which batches them.
/// A null texture draws the quads in their vertex colours.
class Renderer {
public:
    virtual ~Renderer() = default;
    /// Starts a frame: clears the target and sets the projection of the window.
    virtual void beginFrame(const FrameSetup& setup) { (void)setup; }
    /// Queues `count` quads with one texture and blend mode, in drawing order. The quads are copied.
    virtual void drawQuads(Texture2D* texture, BlendMode blend, const Quad* quads, std::size_t count) = 0;
    /// Queues one quad of which a part is wholly opaque: every texel of the texture within `opaque`
    /// is, and the quad's corners are opaque in colour. The renderer may draw the pixels that take
    /// only those texels without blending, and leave out earlier quads' pixels under them.
    virtual void drawQuadWithOpaquePart(Texture2D* texture, BlendMode blend, const Quad& quad,
                                        const TextureRect& opaque) {
        (void)opaque;
        drawQuads(texture, blend, &quad, 1);
    }
    /// Draws everything queued since beginFrame.
    virtual void endFrame() {}
    /// Whether the last frame was drawn: false when it was the same as the one before and the
    /// target kept that one, so there is nothing new to show.
    virtual bool lastFrameDrawn() const { return true; }
    /// How the last frame differed from the one before.
    virtual FrameChange lastFrameChange() const { return FrameChange::Large; }
};

/// The renderer of this build: GLES 2.0 drawing into the view whose context is current.
std::unique_ptr<Renderer> createGLRenderer();

} // namespace engine
