// A host's view that must show a whole picture every frame: frames that change little are drawn into
// the view's own target and copied out, and must look exactly as drawn straight.
#include <EGL/egl.h>
#include <gtest/gtest.h>

#include <memory>

#include "FrameTestSupport.h"
#include "RenderTestSupport.h"
#include "engine/platform/jni/HostGLView.h"
#include "engine/render/GLRenderer.h"
#include "engine/render/GLRestorable.h"
#include "engine/render/Texture2D.h"

using namespace engine;
using frametest::colourQuad;
using frametest::differingPixels;

namespace {

class CachedFrameTest : public ::testing::Test {
protected:
    void SetUp() override {
        // No host context current: the view makes a headless one, as on a desktop JVM.
        if (eglGetCurrentContext() != EGL_NO_CONTEXT) {
            eglMakeCurrent(eglGetCurrentDisplay(), EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
        }
        rendertest::glDrawsTextures(); // before this test's context, which the probe's would replace
        view = HostGLView::create(160, 120);
        ASSERT_TRUE(view && view->isHeadless());
        renderer = std::make_unique<GLRenderer>();
        setup.windowPoints = {160, 120};
        // A translucent sprite over a colour, and a small one that may move.
        Image pixels = Image::blank(4, 4);
        for (std::size_t i = 0; i < pixels.rgba.size(); i += 4) {
            pixels.rgba[i] = static_cast<std::uint8_t>(i * 7);
            pixels.rgba[i + 1] = 200;
            pixels.rgba[i + 3] = static_cast<std::uint8_t>(60 + i * 3);
        }
        texture = Texture2D::createWithSource([pixels] { return std::optional<Image>(pixels); }, "test pixels");
        ASSERT_NE(texture.get(), nullptr);
    }
    void TearDown() override {
        texture.reset();
        renderer.reset();
        view.reset();
    }

    /// One frame as the director runs it; the pixels the host would show.
    Image frame(float smallX, std::uint8_t backRed = 40) {
        GLView::FrameTarget target = view->beginFrame();
        setup.keepsLastFrame = target.keepsLastFrame;
        renderer->beginFrame(setup);
        Quad back = colourQuad(0, 0, 160, 120, backRed, 255);
        Quad sprite = colourQuad(20.5f, 10.25f, 90, 70, 255, 180);
        Quad small = colourQuad(smallX, 90, 12.5f, 9, 250, 140);
        renderer->drawQuads(nullptr, BlendMode::Opaque, &back, 1);
        renderer->drawQuads(texture.get(), BlendMode::PremultipliedAlpha, &sprite, 1);
        renderer->drawQuads(nullptr, BlendMode::PremultipliedAlpha, &small, 1);
        renderer->endFrame();
        view->endFrame(renderer->lastFrameDrawn(), renderer->lastFrameChange());
        return view->readPixels();
    }

    std::unique_ptr<HostGLView> view;
    std::unique_ptr<GLRenderer> renderer;
    RefPtr<Texture2D> texture;
    FrameSetup setup;
};

TEST_F(CachedFrameTest, FramesThatChangeLittleComeFromTheViewsTargetWithTheSamePixels) {
    PIM_SKIP_UNLESS_GL_DRAWS_TEXTURES();
    Image straight = frame(10);
    EXPECT_FALSE(view->drawsIntoCache()); // nothing before it: drawn straight
    EXPECT_EQ(differingPixels(frame(10), straight), 0u);
    ASSERT_TRUE(view->drawsIntoCache()); // it changed nothing
    // Drawn whole into the view's target once, then only copied out.
    EXPECT_EQ(differingPixels(frame(10), straight), 0u);
    EXPECT_EQ(view->framesCopiedUnchanged(), 0);
    Image copied = frame(10);
    EXPECT_FALSE(renderer->lastFrameDrawn());
    EXPECT_EQ(view->framesCopiedUnchanged(), 1);
    EXPECT_EQ(differingPixels(copied, straight), 0u);

    // A small move is drawn only round it, to the picture a straight whole frame has.
    Image moved = frame(31.25f);
    EXPECT_EQ(renderer->lastFrameChange(), FrameChange::Small);
    EXPECT_LT(renderer->lastFrameStats().fragments, 0.25 * 160 * 120);
    EXPECT_TRUE(view->drawsIntoCache());
    // A change of the whole picture is drawn whole, and straight from then on.
    Image changed = frame(31.25f, 120);
    EXPECT_EQ(renderer->lastFrameChange(), FrameChange::Large);
    EXPECT_FALSE(view->drawsIntoCache());
    Image changedStraight = frame(31.25f, 120);
    EXPECT_EQ(differingPixels(changedStraight, changed), 0u);
    EXPECT_NE(differingPixels(changed, moved), 0u);
    frame(31.25f);
    EXPECT_EQ(differingPixels(frame(31.25f), moved), 0u);
}

TEST_F(CachedFrameTest, ALostContextIsDrawnWholeAndStraightAgain) {
    PIM_SKIP_UNLESS_GL_DRAWS_TEXTURES();
    Image straight = frame(10);
    frame(10);
    frame(10);
    ASSERT_TRUE(view->drawsIntoCache());
    ASSERT_TRUE(view->recreateContext());
    EXPECT_FALSE(view->drawsIntoCache());
    Image after = frame(10);
    EXPECT_TRUE(renderer->lastFrameDrawn());
    EXPECT_EQ(renderer->lastFrameStats().quads, 3u);
    EXPECT_EQ(differingPixels(after, straight), 0u);
    // And kept again once it repeats, drawn whole into a new target.
    frame(10);
    EXPECT_TRUE(view->drawsIntoCache());
    EXPECT_EQ(differingPixels(frame(10), straight), 0u);
    EXPECT_EQ(differingPixels(frame(10), straight), 0u);
    EXPECT_FALSE(renderer->lastFrameDrawn());
}

} // namespace
