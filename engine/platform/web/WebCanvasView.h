#pragma once

#include <memory>
#include <string>

#include "engine/director/GLView.h"
#include "engine/platform/desktop/Letterbox.h"

namespace engine {

/// The page's canvas as the game's screen: a WebGL 1 context (GLES 2.0 in the browser) whose
/// drawing buffer is the frame, fixed for the life of the game. The page scales the canvas to fit
/// its window (CSS object-fit: contain), so a resized or turned window letterboxes the frame as the
/// desktop window does; positions on the page map back to frame pixels through frameAt().
class WebCanvasView : public GLView {
public:
    /// The canvas named by the CSS selector `canvas` with a frame of `widthPixels` × `heightPixels`;
    /// null (logged) when the browser gives no WebGL context.
    static std::unique_ptr<WebCanvasView> create(const std::string& canvas, int widthPixels, int heightPixels);
    ~WebCanvasView() override;
    WebCanvasView(const WebCanvasView&) = delete;
    WebCanvasView& operator=(const WebCanvasView&) = delete;

    /// The frame a canvas of this page size should have: its CSS size times the device pixel ratio.
    static void pageFrameSize(const std::string& canvas, int& widthPixels, int& heightPixels);

    bool makeCurrent() override;
    /// The browser shows the frame when the frame callback returns: nothing to do.
    void swapBuffers() override {}
    Image readPixels() const override;
    /// Rebuilds every GL object in the canvas's context (which the browser keeps, or gives back
    /// after a loss).
    bool recreateContext() override;

    /// Whether the browser has taken the context away (drawing waits until it comes back).
    bool isContextLost() const;
    /// Whether the browser gave the context back (empty, its GL objects gone) since the last call.
    bool takeContextRestored();
    /// The browser's call when it gives the context back.
    void contextRestored();

    /// A position on the canvas element, in CSS pixels from its top left, as frame pixels.
    Letterbox::FramePoint frameAt(double cssX, double cssY) const;

private:
    WebCanvasView() = default;

    std::string canvas_;
    int width_ = 0;
    int height_ = 0;
    int context_ = 0; ///< EMSCRIPTEN_WEBGL_CONTEXT_HANDLE
    bool restored_ = false;
};

} // namespace engine
