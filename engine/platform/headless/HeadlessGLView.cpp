/*
 * Renders without a window: a GLES 2.0 context draws into an EGL pbuffer of the frame's size, on
 * Mesa's surfaceless platform. create chooses a config, then createContext makes the surface and
 * the context and makes them current. A new frame size replaces only the surface, while
 * recreateContext replaces both and reports the loss and the return to GLContextGuard. All views
 * share one display, so each destroys only its own surface and context.
 */
#include "engine/platform/headless/HeadlessGLView.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GLES2/gl2.h>

#include <cstring>

#include "engine/base/Log.h"
#include "engine/render/FramebufferPixels.h"
#include "engine/render/GLRestorable.h"

namespace engine {

namespace {

// One display for the process: terminating it would take every other view's context with it.
EGLDisplay surfacelessDisplay() {
    // Runs once for the process, so a failure is kept: later views get EGL_NO_DISPLAY without
    // another try.
    static EGLDisplay display = [] {
        // This entry point belongs to an EGL extension, so it is looked up at run time.
        auto getPlatformDisplay =
            reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
        if (getPlatformDisplay == nullptr) {
            log(LogPriority::Error, "HEADLESS", "EGL has no eglGetPlatformDisplayEXT");
            return EGL_NO_DISPLAY;
        }
        EGLDisplay found = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
        EGLint major = 0, minor = 0;
        if (found == EGL_NO_DISPLAY || !eglInitialize(found, &major, &minor)) {
            log(LogPriority::Error, "HEADLESS", "no surfaceless EGL display (error 0x%x)", eglGetError());
            return EGL_NO_DISPLAY;
        }
        return found;
    }();
    return display;
}

} // namespace

std::unique_ptr<HeadlessGLView> HeadlessGLView::create(int widthPixels, int heightPixels) {
    if (widthPixels <= 0 || heightPixels <= 0) {
        log(LogPriority::Error, "HEADLESS", "bad frame size %dx%d", widthPixels, heightPixels);
        return nullptr;
    }
    std::unique_ptr<HeadlessGLView> view(new HeadlessGLView());
    view->width_ = widthPixels;
    view->height_ = heightPixels;
    // Calls the base class directly: width_ and height_ are already set, so this class's own
    // setFrameSize would see no change and return before passing the size on.
    view->GLView::setFrameSize({static_cast<float>(widthPixels), static_cast<float>(heightPixels)});
    EGLDisplay display = surfacelessDisplay();
    if (display == EGL_NO_DISPLAY) {
        return nullptr;
    }
    view->display_ = display;
    // EGL looks for window configs unless told otherwise, so the pbuffer bit has to be named. The
    // colour sizes are minimums.
    const EGLint configAttributes[] = {EGL_SURFACE_TYPE,
                                       EGL_PBUFFER_BIT,
                                       EGL_RENDERABLE_TYPE,
                                       EGL_OPENGL_ES2_BIT,
                                       EGL_RED_SIZE,
                                       8,
                                       EGL_GREEN_SIZE,
                                       8,
                                       EGL_BLUE_SIZE,
                                       8,
                                       EGL_ALPHA_SIZE,
                                       8,
                                       EGL_NONE};
    EGLConfig config = nullptr;
    EGLint configs = 0;
    // eglChooseConfig also succeeds when nothing matches, so the count has to be checked as well.
    if (!eglChooseConfig(display, configAttributes, &config, 1, &configs) || configs < 1) {
        log(LogPriority::Error, "HEADLESS", "no RGBA8 GLES2 pbuffer config (error 0x%x)", eglGetError());
        return nullptr;
    }
    // eglCreateContext makes a context for whichever API is bound, so this has to come before
    // createContext.
    if (!eglBindAPI(EGL_OPENGL_ES_API)) {
        log(LogPriority::Error, "HEADLESS", "cannot bind the GLES API (error 0x%x)", eglGetError());
        return nullptr;
    }
    view->config_ = config;
    if (!view->createContext()) {
        return nullptr;
    }
    // Objects left from an earlier context (a host that made a new view for a new surface) come back.
    if (GLContextGuard::registeredCount() != 0) {
        GLContextGuard::contextRestored();
    }
    return view;
}

HeadlessGLView::~HeadlessGLView() {
    if (context_ != nullptr) {
        GLContextGuard::contextLost();
    }
    // A view that create gave up on early may lack a display, a surface or a context, so each is
    // tested. Releasing comes first, as EGL puts off destroying whatever is still current.
    if (display_ != nullptr) {
        eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
        if (surface_ != nullptr) {
            eglDestroySurface(display_, surface_);
        }
        if (context_ != nullptr) {
            eglDestroyContext(display_, context_);
        }
    }
}

bool HeadlessGLView::createSurface() {
    const EGLint surfaceAttributes[] = {EGL_WIDTH, width_, EGL_HEIGHT, height_, EGL_NONE};
    surface_ = eglCreatePbufferSurface(display_, config_, surfaceAttributes);
    if (surface_ == EGL_NO_SURFACE) {
        log(LogPriority::Error, "HEADLESS", "cannot make a %dx%d pbuffer (error 0x%x)", width_, height_,
            eglGetError());
        surface_ = nullptr;
        return false;
    }
    return true;
}

void HeadlessGLView::setFrameSize(const Size& pixels) {
    // Fractions are cut off, so 640.9 becomes 640 and 0.5 becomes 0, which is refused below.
    int width = static_cast<int>(pixels.width), height = static_cast<int>(pixels.height);
    if (width <= 0 || height <= 0) {
        log(LogPriority::Error, "HEADLESS", "bad frame size %dx%d", width, height);
        return;
    }
    if (width == width_ && height == height_) {
        return;
    }
    width_ = width;
    height_ = height;
    GLView::setFrameSize({static_cast<float>(width), static_cast<float>(height)});
    // Without a context only the size is recorded, and the next createContext makes its surface
    // from it.
    if (context_ == nullptr) {
        return;
    }
    // The old surface is released so that EGL can free it at once. The context lives on with its
    // textures and other objects, so GLContextGuard is not told of a loss.
    eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    eglDestroySurface(display_, surface_);
    surface_ = nullptr;
    if (createSurface()) {
        makeCurrent();
    }
}

bool HeadlessGLView::createContext() {
    if (!createSurface()) {
        return false;
    }
    const EGLint contextAttributes[] = {EGL_CONTEXT_CLIENT_VERSION, 2, EGL_NONE};
    context_ = eglCreateContext(display_, config_, EGL_NO_CONTEXT, contextAttributes);
    if (context_ == EGL_NO_CONTEXT) {
        log(LogPriority::Error, "HEADLESS", "cannot make a GLES2 context (error 0x%x)", eglGetError());
        context_ = nullptr;
        // destroyContext does nothing when there is no context, so a surface left here would be
        // overwritten and leaked by the next attempt.
        eglDestroySurface(display_, surface_);
        surface_ = nullptr;
        return false;
    }
    return makeCurrent();
}

bool HeadlessGLView::makeCurrent() {
    if (context_ == nullptr || !eglMakeCurrent(display_, surface_, surface_, context_)) {
        log(LogPriority::Error, "HEADLESS", "cannot make the context current (error 0x%x)", eglGetError());
        return false;
    }
    return true;
}

void HeadlessGLView::swapBuffers() {
    // A pbuffer has nothing to present, so ending a frame means waiting until GL has carried out
    // its commands.
    if (context_ != nullptr) {
        glFinish();
    }
}

Image HeadlessGLView::readPixels() const {
    // Without a context there are no pixels to read, so the caller gets a blank image of the
    // frame's size.
    if (context_ == nullptr) {
        Image image = Image::blank(width_, height_);
        image.premultipliedAlpha = true;
        return image;
    }
    return readFramebufferPixels(width_, height_);
}

// The loss is reported before anything is destroyed. The early return keeps a second call from
// reporting it again, and the destructor tests context_ to the same end.
void HeadlessGLView::destroyContext() {
    if (context_ == nullptr) {
        return;
    }
    GLContextGuard::contextLost();
    eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    eglDestroySurface(display_, surface_);
    eglDestroyContext(display_, context_);
    surface_ = nullptr;
    context_ = nullptr;
}

bool HeadlessGLView::recreateContext() {
    destroyContext();
    // After a failure contextRestored is not called, so registered objects are not told of a
    // context that could not be made; a later call can try again.
    if (!createContext()) {
        return false;
    }
    GLContextGuard::contextRestored();
    return true;
}

} // namespace engine
