#pragma once

#include <memory>

#include "engine/director/GLView.h"

namespace engine {

class GLFrameTarget;
class HeadlessGLView;

/// The GL view of a JVM host. On a phone the host owns the surface and its context (current on the
/// calling thread when the renderer starts); on a desktop JVM there is none, and the view makes a
/// headless context of the surface's size itself, so the game still renders for real.
///
/// The host shows a new picture after every frame, whether or not anything changed, and its surface
/// does not keep the last one. So frames are drawn straight into the host's framebuffer while they
/// change much; once a frame changes little or nothing, they are drawn into a target of the view's
/// own that keeps the last frame (only what changed is drawn again, nothing when nothing did), and
/// its picture is copied to the host's framebuffer with one full-screen quad, unblended. A frame
/// that changes much goes back to drawing straight.
class HostGLView : public GLView {
public:
    /// A view for a surface of `width` × `height` pixels; null (logged) when no context can be had.
    static std::unique_ptr<HostGLView> create(int width, int height);
    ~HostGLView() override;

    void setFrameSize(const Size& pixels) override;
    bool makeCurrent() override;
    /// The host shows its own frames; a headless view waits until the frame is drawn.
    void swapBuffers() override;
    FrameTarget beginFrame() override;
    void endFrame(bool drawn, FrameChange change) override;
    /// The pixels of the framebuffer bound now (the host's) or of the headless frame.
    Image readPixels() const override;
    /// The host has made a new context current (it recreated its surface): every GL object is
    /// rebuilt in it. A headless view makes its new context itself.
    bool recreateContext() override;
    /// Whether the view drew into a context of its own (no host context was current).
    bool isHeadless() const { return headless_ != nullptr; }
    /// Whether the next frame is drawn into the view's own target, not straight.
    bool drawsIntoCache() const { return cached_; }
    /// Frames shown from the view's own target, of them those it drew nothing new into.
    long framesFromCache() const { return framesFromCache_; }
    long framesCopiedUnchanged() const { return framesCopiedUnchanged_; }

private:
    HostGLView() = default;
    std::unique_ptr<HeadlessGLView> headless_;
    std::unique_ptr<GLFrameTarget> cache_; ///< made on first use
    bool cached_ = false;     ///< frames are drawn into cache_
    bool cacheHolds_ = false; ///< cache_ holds the last frame
    int hostFramebuffer_ = 0; ///< the framebuffer the host draws to
    long framesFromCache_ = 0;
    long framesCopiedUnchanged_ = 0;
};

} // namespace engine
