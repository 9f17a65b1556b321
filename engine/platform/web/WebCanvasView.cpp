/*
 * Runs the game's frame on a page's canvas through a WebGL 1 context, and follows that context
 * when the browser takes it away and gives it back. A restoration goes in two steps: the browser's
 * event only sets restored_, which takeContextRestored() hands out once, and recreateContext()
 * then rebuilds the GL objects. Until the browser has restored the context, recreateContext()
 * fails and readPixels() gives a blank image. Page positions are mapped to the frame from the
 * element's size at that moment.
 */
#include "engine/platform/web/WebCanvasView.h"

#include <emscripten/html5.h>

#include <algorithm>
#include <cmath>

#include "engine/base/Log.h"
#include "engine/render/FramebufferPixels.h"
#include "engine/render/GLRestorable.h"

namespace engine {

namespace {

constexpr const char* kTag = "WEB";

// Says the page will rebuild its GL objects, so that the browser gives the context back.
EM_BOOL onContextLost(int, const void*, void*) {
    log(LogPriority::Warn, kTag, "the browser took the WebGL context away; drawing waits until it is back");
    return EM_TRUE;
}

// The user data is the raw view pointer registered in create(). No GL object is rebuilt inside the
// browser's event.
EM_BOOL onContextRestored(int, const void*, void* view) {
    static_cast<WebCanvasView*>(view)->contextRestored();
    return EM_TRUE;
}

} // namespace

std::unique_ptr<WebCanvasView> WebCanvasView::create(const std::string& canvas, int width, int height) {
    std::unique_ptr<WebCanvasView> view(new WebCanvasView());
    view->canvas_ = canvas;
    // A width or height of zero or less becomes 1, so the drawing buffer is not empty.
    view->width_ = std::max(width, 1);
    view->height_ = std::max(height, 1);
    emscripten_set_canvas_element_size(canvas.c_str(), view->width_, view->height_);

    EmscriptenWebGLContextAttributes attributes;
    emscripten_webgl_init_context_attributes(&attributes);
    // An opaque canvas keeps the page behind it from showing through where the frame's alpha is
    // below 1.
    attributes.alpha = false;
    attributes.depth = false;
    attributes.stencil = false;
    attributes.antialias = false;
    attributes.premultipliedAlpha = true;
    attributes.majorVersion = 1;
    attributes.minorVersion = 0;
    EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context = emscripten_webgl_create_context(canvas.c_str(), &attributes);
    // A handle is positive; zero or a negative value is an error code. context_ is still 0 here,
    // so the destructor has nothing to destroy.
    if (context <= 0) {
        log(LogPriority::Error, kTag, "this browser gives no WebGL context (error %d)", static_cast<int>(context));
        return nullptr;
    }
    // Stored before makeCurrent() is tried, so that the destructor destroys the context if that
    // fails.
    view->context_ = static_cast<int>(context);
    emscripten_set_webglcontextlost_callback(canvas.c_str(), nullptr, EM_TRUE, onContextLost);
    emscripten_set_webglcontextrestored_callback(canvas.c_str(), view.get(), EM_TRUE, onContextRestored);
    if (!view->makeCurrent()) {
        return nullptr;
    }
    view->setFrameSize(Size(static_cast<float>(view->width_), static_cast<float>(view->height_)));
    log(LogPriority::Info, kTag, "WebGL canvas %s, frame %dx%d", canvas.c_str(), view->width_, view->height_);
    return view;
}

WebCanvasView::~WebCanvasView() {
    if (context_ > 0) {
        // The GL objects are told of the loss before the context that holds them goes.
        GLContextGuard::contextLost();
        emscripten_webgl_destroy_context(context_);
    }
}

void WebCanvasView::pageFrameSize(const std::string& canvas, int& widthPixels, int& heightPixels) {
    double cssWidth = 0, cssHeight = 0;
    emscripten_get_element_css_size(canvas.c_str(), &cssWidth, &cssHeight);
    double ratio = emscripten_get_device_pixel_ratio();
    // 412 CSS pixels at a ratio of 2.625 make 1081.5, rounded to 1082. An element with no size on
    // the page gives 1.
    widthPixels = std::max(1, static_cast<int>(std::lround(cssWidth * ratio)));
    heightPixels = std::max(1, static_cast<int>(std::lround(cssHeight * ratio)));
}

bool WebCanvasView::makeCurrent() {
    if (emscripten_webgl_make_context_current(context_) != EMSCRIPTEN_RESULT_SUCCESS) {
        log(LogPriority::Error, kTag, "cannot make the WebGL context current");
        return false;
    }
    return true;
}

Image WebCanvasView::readPixels() const {
    if (isContextLost()) {
        return Image::blank(width_, height_);
    }
    return readFramebufferPixels(width_, height_);
}

bool WebCanvasView::recreateContext() {
    // The loss is tested first, so makeCurrent() is not tried on a lost context.
    if (isContextLost() || !makeCurrent()) {
        log(LogPriority::Error, kTag, "the WebGL context is lost; it cannot be used until the browser restores it");
        return false;
    }
    // This call on the guard does the rebuilding; the view's own contextRestored() just sets a
    // flag.
    GLContextGuard::contextRestored();
    return true;
}

void WebCanvasView::contextRestored() {
    log(LogPriority::Info, kTag, "the WebGL context is back");
    restored_ = true;
}

bool WebCanvasView::takeContextRestored() {
    // Reading clears the flag, so a restoration is reported once, and two between calls count as
    // one.
    bool restored = restored_;
    restored_ = false;
    return restored;
}

bool WebCanvasView::isContextLost() const {
    // A view that never got a context counts as having lost it.
    return context_ <= 0 || emscripten_is_webgl_context_lost(context_);
}

Letterbox::FramePoint WebCanvasView::frameAt(double cssX, double cssY) const {
    double cssWidth = 0, cssHeight = 0;
    emscripten_get_element_css_size(canvas_.c_str(), &cssWidth, &cssHeight);
    // The letterbox is worked out in CSS pixels scaled up 16 times, so that fractions of a pixel of
    // the element's size still count.
    constexpr double kFine = 16;
    // A width of 300.3 becomes 4805 sixteenths, or 300.3125 pixels, where whole pixels would give
    // 300. The position below is scaled by the same 16, so both are in one unit.
    int boxWidth = std::max(1, static_cast<int>(std::lround(cssWidth * kFine)));
    int boxHeight = std::max(1, static_cast<int>(std::lround(cssHeight * kFine)));
    Letterbox box(width_, height_, boxWidth, boxHeight);
    return box.toFrame(static_cast<float>(cssX * kFine), static_cast<float>(cssY * kFine), boxWidth, boxHeight);
}

} // namespace engine
