#pragma once

#include <memory>

#include "engine/director/GLView.h"

namespace engine {

class HeadlessGLView;

/// The GL view of a JVM host. On a phone the host owns the surface and its context (current on the
/// calling thread when the renderer starts); on a desktop JVM there is none, and the view makes a
/// headless context of the surface's size itself, so the game still renders for real.
class HostGLView : public GLView {
public:
    /// A view for a surface of `width` × `height` pixels; null (logged) when no context can be had.
    static std::unique_ptr<HostGLView> create(int width, int height);
    ~HostGLView() override;

    void setFrameSize(const Size& pixels) override;
    bool makeCurrent() override;
    /// The host shows its own frames; a headless view waits until the frame is drawn.
    void swapBuffers() override;
    /// The pixels of the framebuffer bound now (the host's) or of the headless frame.
    Image readPixels() const override;
    /// The host has made a new context current (it recreated its surface): every GL object is
    /// rebuilt in it. A headless view makes its new context itself.
    bool recreateContext() override;
    /// Whether the view drew into a context of its own (no host context was current).
    bool isHeadless() const { return headless_ != nullptr; }

private:
    HostGLView() = default;
    std::unique_ptr<HeadlessGLView> headless_;
};

} // namespace engine
