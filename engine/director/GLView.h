#pragma once

#include <string>

#include "engine/base/Geometry.h"
#include "engine/render/Image.h"
#include "engine/render/Renderer.h"

namespace engine {

/// The surface the director draws into, as a platform provides it (headless EGL, a desktop window,
/// an Android surface). The frame size is in pixels. Hosts and tests work through this interface
/// alone, whichever platform made the view.
class GLView {
public:
    virtual ~GLView() = default;

    /// The drawable size in pixels.
    Size getFrameSize() const { return frameSize_; }
    /// Sets the drawable size in pixels (the host's surface size).
    virtual void setFrameSize(const Size& pixels) { frameSize_ = pixels; }
    /// Makes the view's GL context current on the calling thread.
    virtual bool makeCurrent() = 0;
    /// Shows the frame just drawn.
    virtual void swapBuffers() = 0;
    /// Whether the view goes on showing its last frame when none is drawn or shown after it (so
    /// an unchanged frame can be left out). False by default: a host that presents every frame
    /// needs every frame drawn.
    virtual bool keepsLastFrame() const { return false; }

    /// How the next frame is to be drawn.
    struct FrameTarget {
        bool keepsLastFrame = false; ///< the target still holds the last frame drawn
        PixelRect viewport;          ///< where the frame goes (empty: the whole frame size)
    };
    /// Readies the view for drawing a frame (its target bound, the context current).
    virtual FrameTarget beginFrame() { return {keepsLastFrame(), {}}; }
    /// Ends a frame: `drawn` false when the renderer left it out as the same as the last one, and
    /// `change` how it differed from that one. Shows a drawn frame by default.
    virtual void endFrame(bool drawn, FrameChange change) {
        (void)change;
        if (drawn) {
            swapBuffers();
        }
    }
    /// The pixels of the frame drawn last, rows from the top down (blank when there is no context).
    virtual Image readPixels() const = 0;
    /// Writes the frame drawn last as an RGB PNG; false (logged) on failure.
    bool writeScreenshot(const std::string& path) const;
    /// Replaces the GL context with a new one and rebuilds every GL object in it (what a phone does
    /// when its surface is lost). False (logged) when no context can be had.
    virtual bool recreateContext() = 0;

protected:
    GLView() = default;

private:
    Size frameSize_;
};

} // namespace engine
