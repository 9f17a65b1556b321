#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/render/GLProgram.h"
#include "engine/render/GLRestorable.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture2D.h"

namespace engine {

/// What the last frame cost.
struct RenderStats {
    std::size_t quads = 0;
    /// Runs of consecutive quads that share a texture and an equivalent blend.
    std::size_t runs = 0;
    std::size_t drawCalls = 0;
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
    void endFrame() override;

    /// Counts of the last finished frame.
    const RenderStats& lastFrameStats() const { return lastStats_; }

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

    bool ensureReady();
    void flush();
    void drawRun(const Run& run);
    void setViewUniform(const GLProgram& program, int location, std::uint32_t& generationSeen);

    FrameSetup setup_;
    std::vector<Quad> quads_;
    std::vector<Run> runs_;
    RenderStats stats_;
    RenderStats lastStats_;

    bool ready_ = false;
    bool buildFailed_ = false;
    GLProgram textured_;
    GLProgram coloured_;
    int texturedView_ = -1;
    int texturedSampler_ = -1;
    int texturedStraight_ = -1;
    int colouredView_ = -1;
    std::uint32_t viewGeneration_ = 1;
    std::uint32_t texturedViewSeen_ = 0;
    std::uint32_t colouredViewSeen_ = 0;
    float straightSeen_ = -1;
    std::uint32_t vertexBuffer_ = 0;
    std::uint32_t indexBuffer_ = 0;
};

} // namespace engine
