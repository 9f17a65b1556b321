#pragma once

#include "engine/base/Geometry.h"

namespace engine {

/// The surface the director draws into, as a platform provides it (headless EGL, a desktop window,
/// an Android surface). The frame size is in pixels.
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

protected:
    GLView() = default;

private:
    Size frameSize_;
};

} // namespace engine
