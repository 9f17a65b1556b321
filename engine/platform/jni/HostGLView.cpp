#include "engine/platform/jni/HostGLView.h"

#include <EGL/egl.h>

#include "engine/base/Log.h"
#include "engine/platform/headless/HeadlessGLView.h"
#include "engine/render/FramebufferPixels.h"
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

HostGLView::~HostGLView() = default;

void HostGLView::setFrameSize(const Size& pixels) {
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

Image HostGLView::readPixels() const {
    if (headless_) {
        return headless_->readPixels();
    }
    Size size = getFrameSize();
    return readFramebufferPixels(static_cast<int>(size.width), static_cast<int>(size.height));
}

bool HostGLView::recreateContext() {
    if (headless_) {
        return headless_->recreateContext();
    }
    GLContextGuard::contextRestored();
    return true;
}

} // namespace engine
