#pragma once

#include <cstdint>

#include "engine/render/GLProgram.h"
#include "engine/render/GLRestorable.h"
#include "engine/render/Renderer.h"

namespace engine {

/// An offscreen colour target the size of a frame, which keeps the frame drawn into it, and the one
/// full-screen quad (no blending) that copies its picture into another framebuffer. Its GL objects
/// are made on build() and forgotten with a lost context (it holds no picture then).
class GLFrameTarget : public GLRestorable {
public:
    GLFrameTarget() : GLRestorable(Phase::Batcher) {}
    ~GLFrameTarget() override = default;

    /// Makes the target for a frame of `width` × `height` pixels in the current context, cleared to
    /// opaque black; false (logged) when GL cannot.
    bool build(int width, int height);
    /// Deletes the GL objects (their context current).
    void destroy();
    bool isBuilt() const { return framebuffer_ != 0; }
    int getWidth() const { return width_; }
    int getHeight() const { return height_; }
    /// The framebuffer to bind for drawing into the target.
    std::uint32_t getFramebuffer() const { return framebuffer_; }
    /// Draws the target's picture into the framebuffer bound now, filling `viewport`, opaque. It
    /// leaves GL's bindings changed (the state cache is told).
    void copyTo(const PixelRect& viewport);

    void dropGLObjects() override;
    void restoreGLObjects() override {} // made again on the next build()

private:
    int width_ = 0;
    int height_ = 0;
    std::uint32_t framebuffer_ = 0;
    std::uint32_t colour_ = 0;
    std::uint32_t vertices_ = 0;
    GLProgram copy_;
    int sampler_ = -1;
};

} // namespace engine
