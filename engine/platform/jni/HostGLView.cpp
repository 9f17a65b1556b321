/*
 * Puts the game's frames on a JVM host's surface, or into a headless context when none is current
 * at creation. beginFrame() picks the framebuffer to draw into; endFrame() copies the picture to
 * the host if it went into the view's own target, then decides where the next frame goes. The two
 * share cached_ and cacheHolds_, so they must be called in pairs, in that order.
 */
#include "engine/platform/jni/HostGLView.h"

#include <EGL/egl.h>
#include <GLES2/gl2.h>

#include "engine/base/Log.h"
#include "engine/platform/headless/HeadlessGLView.h"
#include "engine/render/FramebufferPixels.h"
#include "engine/render/GLFrameTarget.h"
#include "engine/render/RenderOptions.h"
#include "engine/render/GLRestorable.h"

namespace engine {

std::unique_ptr<HostGLView> HostGLView::create(int width, int height) {
    std::unique_ptr<HostGLView> view(new HostGLView());
    if (eglGetCurrentContext() == EGL_NO_CONTEXT) {
        log(LogPriority::Info, "JNI", "no GL context is current: drawing into a headless one of %dx%d", width,
            height);
        view->headless_ = HeadlessGLView::create(width, height);
        if (!view->headless_) {
            log(LogPriority::Error, "JNI", "cannot make a headless GL context; nothing will be drawn");
            return nullptr;
        }
    }
    view->setFrameSize(Size(static_cast<float>(width), static_cast<float>(height)));
    return view;
}

// Defaulted here because GLFrameTarget and HeadlessGLView are incomplete in the header, where
// unique_ptr could not delete them.
HostGLView::~HostGLView() = default;

void HostGLView::setFrameSize(const Size& pixels) {
    // The size create() has just used does not cost a second pbuffer. cache_ is left alone, as
    // beginFrame() notices a new size itself.
    if (headless_ && pixels != headless_->getFrameSize()) {
        headless_->setFrameSize(pixels);
    }
    GLView::setFrameSize(pixels);
}

bool HostGLView::makeCurrent() {
    return headless_ ? headless_->makeCurrent() : true;
}

void HostGLView::swapBuffers() {
    if (headless_) {
        headless_->swapBuffers();
    }
}

GLView::FrameTarget HostGLView::beginFrame() {
    // Asked for on every frame, as the host's framebuffer need not be 0; endFrame() binds it again
    // before the copy.
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &hostFramebuffer_);
    if (!cached_) {
        return {false, {}};
    }
    int width = static_cast<int>(getFrameSize().width), height = static_cast<int>(getFrameSize().height);
    if (!cache_) {
        cache_ = std::make_unique<GLFrameTarget>();
    }
    if (!cache_->isBuilt() || cache_->getWidth() != width || cache_->getHeight() != height) {
        // Made anew (first use, a new size, a lost context): it holds no frame yet.
        cacheHolds_ = false;
        if (!cache_->build(width, height)) {
            // Sends endFrame() down its straight branch, so that it does not copy from a target
            // that was not built.
            cached_ = false;
            return {false, {}};
        }
    }
    glBindFramebuffer(GL_FRAMEBUFFER, cache_->getFramebuffer());
    return {cacheHolds_, {}};
}

// If straight frame 1 changes little, cached_ is set; frame 2 then starts in cache_ with no
// picture held, and frame 3 finds frame 2's picture there.
void HostGLView::endFrame(bool drawn, FrameChange change) {
    if (!cached_) {
        // Little changed since the frame before: the next ones are kept, to be drawn again only in
        // part, or not at all.
        cached_ = change != FrameChange::Large && RenderOptions::current().leaveOutUnchangedFrames;
    } else {
        glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(hostFramebuffer_));
        Size size = getFrameSize();
        cache_->copyTo({0, 0, static_cast<int>(size.width), static_cast<int>(size.height)});
        cacheHolds_ = true;
        ++framesFromCache_;
        framesCopiedUnchanged_ += drawn ? 0 : 1;
        // Much changed: drawing straight again costs the copy.
        cached_ = (!drawn || change != FrameChange::Large) && RenderOptions::current().leaveOutUnchangedFrames;
        // Frames drawn straight do not reach cache_, so once it is left its picture goes stale and
        // must not count as the last frame.
        cacheHolds_ = cached_;
    }
    swapBuffers();
}

Image HostGLView::readPixels() const {
    if (headless_) {
        return headless_->readPixels();
    }
    Size size = getFrameSize();
    return readFramebufferPixels(static_cast<int>(size.width), static_cast<int>(size.height));
}

bool HostGLView::recreateContext() {
    // The new surface starts drawn straight; the view's own target is made again when wanted.
    cached_ = false;
    cacheHolds_ = false;
    if (headless_) {
        return headless_->recreateContext();
    }
    GLContextGuard::contextRestored();
    return true;
}

} // namespace engine
