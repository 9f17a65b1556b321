#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/render/GLProgram.h"
#include "engine/render/GLRestorable.h"
#include "engine/render/QuadArea.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture2D.h"

namespace engine {

/// What the last frame cost.
struct RenderStats {
    /// Quads drawn (those wholly covered by a later opaque quad are not).
    std::size_t quads = 0;
    /// Quads handed to the renderer that were not drawn, being wholly covered.
    std::size_t quadsCovered = 0;
    /// Runs of consecutive quads that share a texture and an equivalent blend.
    std::size_t runs = 0;
    std::size_t drawCalls = 0;
    /// Pixels shaded: the drawn quads' areas within the target, in pixels.
    double fragments = 0;
    /// Of those, the pixels shaded with blending on.
    double blendedFragments = 0;
    /// Calls that sent pixels to a texture since the frame before ended.
    std::uint64_t textureUploads = 0;
};

/// The OpenGL ES 2.0 renderer: queues the quads of a frame in drawing order and draws each run of
/// consecutive quads that share a texture and blend in one call. Needs a current GL context from
/// beginFrame on; builds its programs and buffers on first use and again after a context loss.
class GLRenderer : public Renderer, public GLRestorable {
public:
    GLRenderer();
    ~GLRenderer() override;

    void beginFrame(const FrameSetup& setup) override;
    void drawQuads(Texture2D* texture, BlendMode blend, const Quad* quads, std::size_t count) override;
    void drawQuadWithOpaquePart(Texture2D* texture, BlendMode blend, const Quad& quad,
                                const TextureRect& opaque) override;
    void endFrame() override;

    /// Counts of the last finished frame (all 0 for one not drawn).
    const RenderStats& lastFrameStats() const { return lastStats_; }
    bool lastFrameDrawn() const override { return lastDrawn_; }
    FrameChange lastFrameChange() const override { return lastChange_; }

    void dropGLObjects() override;
    void restoreGLObjects() override;

    /// The most quads one draw call takes (16-bit indices); longer runs take more calls.
    static constexpr std::size_t maxQuadsPerDraw = 16384;

private:
    struct Run {
        RefPtr<Texture2D> texture;
        BlendMode blend;
        std::size_t first;
        std::size_t count;
    };

    /// One draw call's worth: quads of one run, or one quad within a scissor.
    struct Draw {
        Texture2D* texture;
        BlendMode blend;
        std::size_t first;
        std::size_t count;
        bool scissored;
        PixelBox scissor;
    };

    void queue(Texture2D* texture, BlendMode blend, const Quad* quads, std::size_t count, const TextureRect* opaque);
    bool ensureReady();
    void clearTarget();
    void flush();
    /// Drops the quads wholly covered by a later opaque quad, joining the runs that then meet.
    void dropCoveredQuads();
    /// Turns the runs into draws: each large quad only where no later opaque part covers it, and
    /// the opaque parts of the largest blended quads without blending until what is left blended
    /// is a quarter of the target (pieces within scissors); the rest as runs.
    void planDraws();
    /// The pixels of the quad's texture that are opaque whatever lies under them (empty for none).
    PixelBox opaquePixelsOf(const Run& run, std::size_t quad) const;
    /// The pixels this frame draws: the part that changed, or the viewport.
    PixelBox targetPixels() const;
    /// Pixels within the viewport as pixels of the target.
    PixelBox pixelsOf(const PixelBox& withinViewport) const;
    void countFragments();
    /// How the queued frame differs from the last one drawn, and where (in points); None when it
    /// draws exactly the same, with the same textures' pixels.
    FrameChange findChangedArea(std::uint64_t uploads, QuadBounds& changed) const;
    QuadBounds wholeTarget() const;
    /// The pixels the window's points go to.
    PixelRect viewportPixels() const;
    /// Pixels per point along x and y.
    float scaleX() const;
    float scaleY() const;
    /// The pixels round `changed` (one more on each side, for filtering), when they are under half
    /// the frame's; false when they are not.
    bool partOf(const QuadBounds& changed, std::array<int, 4>& part) const;
    /// Draws the frame only where it changed, when that is under half the target.
    void drawOnly(const QuadBounds& changed);
    /// Whether nothing queued lies under these quads, so they are drawn over the clear colour.
    bool overClearColour(const Quad* quads, std::size_t count) const;
    void drawRun(const Draw& draw);
    void setScissor(const PixelBox* rect);

    FrameSetup setup_;
    std::vector<Quad> quads_;
    std::vector<Run> runs_;
    std::vector<TextureRect> opaqueParts_; ///< each queued quad's opaque part (empty for none)
    std::vector<Quad> keptQuads_;
    std::vector<TextureRect> keptParts_;
    std::vector<Run> keptRuns_;
    std::vector<Draw> draws_;
    std::vector<PixelBox> opaquePixels_, pieces_, piecesLeft_, opaquePieces_, allPieces_;
    std::vector<std::size_t> pieceStart_; ///< where each quad's pieces start in allPieces_
    std::vector<bool> unblend_;           ///< whether a blended quad's opaque part is drawn unblended
    bool scissorOn_ = false;
    PixelBox scissorNow_;
    RenderStats stats_;
    RenderStats lastStats_;
    bool lastDrawn_ = true;
    FrameChange lastChange_ = FrameChange::Large;
    /// What the last drawn frame drew; empty after a context loss.
    FrameSetup drawnSetup_;
    std::vector<Quad> drawnQuads_;
    /// The runs, their textures by address only: holding them would keep them past their owners.
    /// A texture made anew at an old address is no trap, since making it sends pixels to GL.
    struct DrawnRun {
        const Texture2D* texture;
        BlendMode blend;
        std::size_t first;
        std::size_t count;
    };
    std::vector<DrawnRun> drawnRuns_;
    bool haveDrawn_ = false;
    bool partial_ = false;      ///< this frame is drawn only where it changed
    bool scissored_ = false;    ///< this frame is drawn only within the scissor (a part, or the viewport)
    std::array<int, 4> scissor_{}; ///< x, y, width, height in pixels
    QuadBounds drawArea_;       ///< where this frame is drawn, in points

    bool ready_ = false;
    bool buildFailed_ = false;
    /// A program with the locations of its uniforms and the values it was last given.
    struct Program {
        GLProgram program;
        int view = -1;
        std::uint32_t viewSeen = 0;
        int straight = -1;
        float straightSeen = -1;
    };
    bool build(Program& program, const char* fragmentSource, const char* name);
    void use(Program& program);

    Program textured_;
    Program coloured_;
    std::uint32_t viewGeneration_ = 1;
    std::uint64_t uploadsAtFrameEnd_ = 0;
    std::uint32_t vertexBuffer_ = 0;
    std::uint32_t indexBuffer_ = 0;
};

} // namespace engine
