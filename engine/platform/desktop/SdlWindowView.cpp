/*
 * Shows an emulated screen in an SDL window along one of two paths, chosen whenever a context is
 * made. On the straight path beginFrame gives the rectangle to draw in and swapBuffers only swaps;
 * on the other, drawing goes to an offscreen target that swapBuffers copies into the window. open
 * makes the window and then the context, while recreateContext replaces the context alone and
 * tells GLContextGuard before the old one goes and after the new one works. Points are mapped
 * through a Letterbox built afresh from the current drawable size.
 */
#include "engine/platform/desktop/SdlWindowView.h"

#include <EGL/egl.h>
#include <GLES2/gl2.h>
#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "engine/base/Log.h"
#include "engine/render/FramebufferPixels.h"
#include "engine/render/GLRestorable.h"
#include "engine/render/GLStateCache.h"
#include "engine/render/RenderOptions.h"

namespace engine {

namespace {

constexpr const char* kTag = "DESKTOP";

/// Starts SDL video and loads the GL library once for the life of the process: SDL would otherwise
/// unload the GL driver with the last window, and a driver loaded again per window is slow and
/// leaves its memory unaccounted.
bool startVideo() {
    // The initialiser of a static local runs once, so a failure is kept too: later calls return
    // false without another try.
    static const bool started = [] {
        // EGL on X11 as well, so the window gets the same GLES driver path as the headless runs.
        SDL_SetHint(SDL_HINT_VIDEO_X11_FORCE_EGL, "1");
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
            log(LogPriority::Error, kTag, "cannot start SDL video: %s", SDL_GetError());
            return false;
        }
        // SDL reads these attributes when it creates a window and its context, so they have to be
        // set before either exists.
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
        SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
        SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
        SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
        SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
        if (SDL_GL_LoadLibrary(nullptr) != 0) {
            log(LogPriority::Error, kTag, "cannot load the GL library: %s", SDL_GetError());
            SDL_QuitSubSystem(SDL_INIT_VIDEO);
            return false;
        }
        return true;
    }();
    return started;
}

} // namespace

std::unique_ptr<SdlWindowView> SdlWindowView::open(const Options& options) {
    if (options.frameWidth <= 0 || options.frameHeight <= 0) {
        log(LogPriority::Error, kTag, "bad screen size %dx%d", options.frameWidth, options.frameHeight);
        return nullptr;
    }
    if (!startVideo()) {
        return nullptr;
    }
    // From here on an early return destroys the view, and the destructor copes with a missing
    // context or window.
    std::unique_ptr<SdlWindowView> view(new SdlWindowView);
    view->frameWidth_ = options.frameWidth;
    view->frameHeight_ = options.frameHeight;
    view->keepScreenPixels_ = options.keepScreenPixels;
    view->setFrameSize(Size(static_cast<float>(options.frameWidth), static_cast<float>(options.frameHeight)));

    int width = std::max(options.windowWidth, 1), height = std::max(options.windowHeight, 1);
    SDL_Rect usable;
    // For a 1080x1920 window on a usable area of 1920x1000 the factors are 1, 1.6 and 0.469, so it
    // opens at 506x900. The 1.0 keeps a small window from being enlarged, and if the bounds cannot
    // be read the requested size stands.
    if (SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.w > 0 && usable.h > 0) {
        // Keep the aspect while shrinking to 90% of the usable display.
        double shrink = std::min({1.0, 0.9 * usable.w / width, 0.9 * usable.h / height});
        width = std::max(1, static_cast<int>(width * shrink));
        height = std::max(1, static_cast<int>(height * shrink));
    }
    view->window_ =
        SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                         SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!view->window_) {
        log(LogPriority::Error, kTag, "cannot open a window: %s", SDL_GetError());
        return nullptr;
    }
    if (!view->createContext()) {
        return nullptr;
    }
    return view;
}

SdlWindowView::~SdlWindowView() {
    // The window goes last, because destroyContext still makes the context current on it.
    if (context_) {
        GLContextGuard::contextLost();
        destroyContext();
    }
    if (window_) {
        SDL_DestroyWindow(window_);
    }
}

// Each failure leaves context_ null, which the other methods take to mean that there is nothing to
// draw with.
bool SdlWindowView::createContext() {
    context_ = SDL_GL_CreateContext(window_);
    if (!context_) {
        log(LogPriority::Error, kTag, "cannot make a GLES 2.0 context: %s", SDL_GetError());
        return false;
    }
    if (SDL_GL_MakeCurrent(window_, context_) != 0) {
        log(LogPriority::Error, kTag, "cannot make the context current: %s", SDL_GetError());
        destroyContext();
        return false;
    }
    // Asks for swaps in step with the display's refresh. The result is not checked, so a driver
    // that refuses still gives a usable view.
    SDL_GL_SetSwapInterval(1);
    // keepBackBuffer comes last because it changes the surface, which is wanted only if the other
    // two conditions hold. It also needs the context made current above.
    straight_ = !keepScreenPixels_ && RenderOptions::current().drawStraightToWindow && keepBackBuffer();
    // Zero differs from the size of any visible window, so the first beginFrame on the straight
    // path clears the window and asks for a whole frame.
    drawnWidth_ = drawnHeight_ = 0;
    if (!straight_ && !buildTarget()) {
        destroyContext();
        return false;
    }
    return true;
}

// Works on the EGL surface current on this thread. If the context was not made through EGL there
// is none, and the offscreen path is taken.
bool SdlWindowView::keepBackBuffer() {
    // Without it a frame drawn only where it changed would show garbage round that part.
    EGLDisplay display = eglGetCurrentDisplay();
    EGLSurface surface = eglGetCurrentSurface(EGL_DRAW);
    if (display == EGL_NO_DISPLAY || surface == EGL_NO_SURFACE ||
        !eglSurfaceAttrib(display, surface, EGL_SWAP_BEHAVIOR, EGL_BUFFER_PRESERVED)) {
        log(LogPriority::Info, kTag, "the window does not keep its back buffer: drawing through an offscreen screen");
        return false;
    }
    EGLint behaviour = 0;
    // The setting is read back, so the straight path is taken only if the surface itself reports
    // that it preserves its buffer.
    return eglQuerySurface(display, surface, EGL_SWAP_BEHAVIOR, &behaviour) && behaviour == EGL_BUFFER_PRESERVED;
}

void SdlWindowView::destroyContext() {
    if (!context_) {
        return;
    }
    // GL deletes objects in the current context, so this one has to be current while screen_ gives
    // up its own; it is then released before being deleted.
    SDL_GL_MakeCurrent(window_, context_);
    screen_.destroy();
    SDL_GL_MakeCurrent(window_, nullptr);
    SDL_GL_DeleteContext(context_);
    context_ = nullptr;
}

bool SdlWindowView::buildTarget() {
    if (!screen_.build(frameWidth_, frameHeight_)) {
        return false;
    }
    // Drawing goes to the emulated screen from here on.
    glBindFramebuffer(GL_FRAMEBUFFER, screen_.getFramebuffer());
    return true;
}

bool SdlWindowView::makeCurrent() {
    if (!context_ || SDL_GL_MakeCurrent(window_, context_) != 0) {
        return false;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, screen_.getFramebuffer());
    return true;
}

// Asks for the drawable size at each call, so a resize counts at once without any event having to
// reach this class.
Letterbox SdlWindowView::letterbox() const {
    int drawableWidth = 0, drawableHeight = 0;
    SDL_GL_GetDrawableSize(window_, &drawableWidth, &drawableHeight);
    return Letterbox(frameWidth_, frameHeight_, drawableWidth, drawableHeight);
}

GLView::FrameTarget SdlWindowView::beginFrame() {
    // The offscreen target does not depend on the window's size, so a resize never calls for a
    // whole redraw here.
    if (!straight_) {
        return {true, {}};
    }
    int drawableWidth = 0, drawableHeight = 0;
    SDL_GL_GetDrawableSize(window_, &drawableWidth, &drawableHeight);
    bool resized = drawableWidth != drawnWidth_ || drawableHeight != drawnHeight_;
    // glClear obeys the scissor test, so a rectangle left from earlier drawing would keep part of
    // the new buffer from being cleared. Without a context the size is not recorded, and the next
    // call still sees a change.
    if (resized && context_) {
        // A new back buffer holds nothing: black bars, and the frame drawn whole between them.
        glDisable(GL_SCISSOR_TEST);
        glViewport(0, 0, drawableWidth, drawableHeight);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        drawnWidth_ = drawableWidth;
        drawnHeight_ = drawableHeight;
    }
    Letterbox::Rect fit = letterbox().viewport();
    return {!resized, {fit.x, fit.y, fit.width, fit.height}};
}

void SdlWindowView::swapBuffers() {
    if (!context_) {
        return;
    }
    int drawableWidth = 0, drawableHeight = 0;
    SDL_GL_GetDrawableSize(window_, &drawableWidth, &drawableHeight);
    if (straight_) {
        // The back buffer holds the last frame, unless the window has changed size since: then
        // the next frame shows it.
        if (drawableWidth == drawnWidth_ && drawableHeight == drawnHeight_) {
            SDL_GL_SwapWindow(window_);
        }
        return;
    }
    // Framebuffer 0 is the window. It is cleared whole on each swap because this path does not
    // count on the back buffer surviving, and the copy below covers only the fitted rectangle, not
    // the bars.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, drawableWidth, drawableHeight);
    glDisable(GL_SCISSOR_TEST);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    Letterbox::Rect fit = letterbox().viewport();
    screen_.copyTo({fit.x, fit.y, fit.width, fit.height});
    SDL_GL_SwapWindow(window_);
    // The next frame's drawing expects the offscreen target to be bound, as buildTarget and
    // makeCurrent leave it.
    glBindFramebuffer(GL_FRAMEBUFFER, screen_.getFramebuffer());
}

Image SdlWindowView::readPixels() const {
    if (!context_) {
        Image image = Image::blank(frameWidth_, frameHeight_);
        image.premultipliedAlpha = true;
        return image;
    }
    // The binding is saved and put back, so reading pixels between draws does not redirect the
    // drawing that follows.
    GLint bound = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
    glBindFramebuffer(GL_FRAMEBUFFER, screen_.getFramebuffer());
    Image image;
    if (straight_) {
        // The image has the size of the fitted rectangle, not of the emulated screen: a 480x320
        // screen in a 960x640 drawable is read as 960x640.
        Letterbox::Rect fit = letterbox().viewport();
        image = readFramebufferPixels(fit.width, fit.height, fit.x, fit.y);
    } else {
        image = readFramebufferPixels(frameWidth_, frameHeight_);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(bound));
    return image;
}

Letterbox::FramePoint SdlWindowView::toFrame(int windowX, int windowY) const {
    // Window units and drawable pixels differ on high-density displays, so the mapping needs the
    // window's size beside the drawable size that letterbox() asks for.
    int windowWidth = 0, windowHeight = 0;
    SDL_GetWindowSize(window_, &windowWidth, &windowHeight);
    return letterbox().toFrame(static_cast<float>(windowX), static_cast<float>(windowY), windowWidth,
                               windowHeight);
}

void SdlWindowView::toWindow(float frameX, float frameY, int& windowX, int& windowY) const {
    int windowWidth = 0, windowHeight = 0;
    SDL_GetWindowSize(window_, &windowWidth, &windowHeight);
    float x = 0, y = 0;
    letterbox().toWindow(frameX, frameY, windowWidth, windowHeight, x, y);
    windowX = static_cast<int>(std::lround(x));
    windowY = static_cast<int>(std::lround(y));
}

void SdlWindowView::toggleFullscreen() {
    // SDL_WINDOW_FULLSCREEN_DESKTOP includes the bit of SDL_WINDOW_FULLSCREEN, so this is true for
    // either kind of full screen.
    bool full = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
    if (SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP) != 0) {
        log(LogPriority::Warn, kTag, "cannot change full screen: %s", SDL_GetError());
    }
}

bool SdlWindowView::recreateContext() {
    // After a failed attempt there is no context and its loss has already been reported, so a
    // retry goes straight to making a new one.
    if (context_) {
        GLContextGuard::contextLost();
        destroyContext();
    }
    if (!createContext()) {
        return false;
    }
    GLContextGuard::contextRestored();
    return true;
}

} // namespace engine
