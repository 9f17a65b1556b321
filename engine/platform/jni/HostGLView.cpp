#include "engine/platform/jni/HostGLView.h"

#include <EGL/egl.h>

#include "engine/base/Log.h"
#include "engine/platform/headless/HeadlessGLView.h"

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

bool HostGLView::makeCurrent() { return headless_ ? headless_->makeCurrent() : true; }

void HostGLView::swapBuffers() {
    if (headless_) {
        headless_->swapBuffers();
    }
}

} // namespace engine
