#pragma once

#include <memory>
#include <string>

#include "engine/director/GLView.h"
#include "engine/platform/headless/HeadlessGLView.h"

namespace pim {

/// The director's view over a headless EGL context of the emulated screen's size.
class HeadlessView : public engine::GLView {
public:
    /// Null (logged) when there is no headless GL.
    static std::unique_ptr<HeadlessView> create(int widthPixels, int heightPixels);

    bool makeCurrent() override { return gl_->makeCurrent(); }
    void swapBuffers() override { gl_->swapBuffers(); }
    bool writeScreenshot(const std::string& path) const { return gl_->writeScreenshot(path); }
    bool recreateContext() { return gl_->recreateContext(); }

private:
    explicit HeadlessView(std::unique_ptr<engine::HeadlessGLView> gl) : gl_(std::move(gl)) {}

    std::unique_ptr<engine::HeadlessGLView> gl_;
};

} // namespace pim
