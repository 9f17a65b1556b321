#pragma once

#include <memory>

#include "engine/director/GLView.h"

namespace engine {

/// A GLES 2.0 context with no display: EGL on Mesa's surfaceless platform, drawing into a pbuffer of
/// the frame size. Works with no X server and no GL context current; two processes drawing the same
/// frame get the same pixels.
class HeadlessGLView : public GLView {
public:
    /// A view whose frame is `widthPixels` × `heightPixels`, its context current; null (logged) when
    /// EGL cannot give one. GL objects that outlived an earlier view are rebuilt in the new context.
    static std::unique_ptr<HeadlessGLView> create(int widthPixels, int heightPixels);
    ~HeadlessGLView() override;
    HeadlessGLView(const HeadlessGLView&) = delete;
    HeadlessGLView& operator=(const HeadlessGLView&) = delete;

    int getFrameWidth() const { return width_; }
    int getFrameHeight() const { return height_; }
    /// Makes this view's context current on the calling thread.
    bool makeCurrent() override;
    /// Ends a frame: waits until it is drawn.
    void swapBuffers() override;
    /// Gives the view a new pbuffer of this size (the context and its objects stay).
    void setFrameSize(const Size& pixels) override;
    /// The pixels of the frame drawn last, rows from the top down.
    Image readPixels() const override;

    /// Destroys the context and its surface, as a host does when the app goes to the background:
    /// every restorable forgets its GL names first.
    void destroyContext();
    /// Makes a new context and surface and rebuilds every GL object in it (shaders, state, textures,
    /// labels). Returns false (logged) when EGL gives no context.
    bool recreateContext() override;
    bool hasContext() const { return context_ != nullptr; }

private:
    HeadlessGLView() = default;
    bool createContext();
    bool createSurface();

    int width_ = 0;
    int height_ = 0;
    void* display_ = nullptr;
    void* config_ = nullptr;
    void* context_ = nullptr;
    void* surface_ = nullptr;
};

} // namespace engine
