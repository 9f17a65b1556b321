#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/platform/headless/HeadlessGLView.h"
#include "engine/render/GLRenderer.h"
#include "engine/render/Image.h"

namespace rendertest {

/// A headless view of `width` × `height` points at `scale`, a renderer, and the fixtures folder as
/// the resource root.
class GLFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    void initView(float widthPoints, float heightPoints, float contentScale = 1);

    /// One frame: clears to `clear`, runs `draw`, ends the frame and returns its pixels.
    template <class Draw> engine::Image frame(Draw&& draw) {
        renderer->beginFrame(setup);
        draw(*renderer);
        renderer->endFrame();
        view->swapBuffers();
        return view->readPixels();
    }

    std::unique_ptr<engine::HeadlessGLView> view;
    std::unique_ptr<engine::GLRenderer> renderer;
    engine::FrameSetup setup;
};

/// RGBA of one pixel (x right, y down from the top row).
struct Pixel {
    int r, g, b, a;
};
Pixel pixelAt(const engine::Image& image, int x, int y);
/// Whether two pixels' colour channels differ by at most `tolerance`.
bool near(Pixel a, Pixel b, int tolerance = 2);

/// Whether this machine's GL draws a textured quad as it should: a 2×2 texture drawn 1:1, its four
/// texels read back. Asked once per process, in a context of its own that it leaves current: a test
/// with contexts of its own asks first (GLFixture does in its SetUp). Not so with Mesa's llvmpipe
/// under qemu-arm, whose texture sampling on 32-bit ARM gives transparent or shifted texels.
bool glDrawsTextures();

/// Skips a test that compares pictures with textures in them where glDrawsTextures() is false.
#define PIM_SKIP_UNLESS_GL_DRAWS_TEXTURES()                                                                    \
    if (!rendertest::glDrawsTextures())                                                                        \
    GTEST_SKIP() << "this machine's GL does not draw textures right (llvmpipe under qemu-arm): no picture to " \
                    "compare"

/// Compares the colour of `image` with tests/render/references/<name>.png: passes when no channel is
/// off by more than 2 in at least 99.8 % of the pixels and none by more than 48. With
/// PIM_UPDATE_REFERENCES=1 it writes the reference instead.
::testing::AssertionResult matchesReference(const engine::Image& image, const std::string& name);

} // namespace rendertest
