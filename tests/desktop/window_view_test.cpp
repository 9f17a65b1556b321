// The desktop window drawn straight into its kept back buffer, in an X server of the test's own: a
// frame left out or drawn only where it changed must show what a whole frame shows, scaled or not.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "FrameTestSupport.h"
#include "Process.h"
#include "engine/platform/desktop/SdlWindowView.h"
#include "engine/render/FramebufferPixels.h"
#include "engine/render/GLRenderer.h"
#include "engine/render/RenderOptions.h"

using namespace engine;
using frametest::colourQuad;
using frametest::differingPixels;

namespace {

/// A window of `width` × `height` and the width the 160 × 120 screen is scaled to in it.
struct WindowSize {
    int width, height, fitWidth;
};

class WindowViewTest : public ::testing::TestWithParam<WindowSize> {
protected:
    void SetUp() override {
        // One server for the process: SDL keeps its connection to the first.
        static desktoptest::VirtualDisplay display;
        if (display.display().empty()) {
            GTEST_SKIP() << "no Xvfb to open a window on";
        }
        setenv("DISPLAY", display.display().c_str(), 1);
        SdlWindowView::Options options;
        options.title = "window view test";
        options.frameWidth = 160;
        options.frameHeight = 120;
        options.windowWidth = GetParam().width;
        options.windowHeight = GetParam().height;
        view = SdlWindowView::open(options);
        ASSERT_TRUE(view);
        renderer = std::make_unique<GLRenderer>();
        setup.windowPoints = {160, 120};
    }
    void TearDown() override {
        RenderOptions::current() = RenderOptions();
        renderer.reset();
        view.reset();
    }

    /// One frame as the director runs it: the quads, then the small one at `smallX`.
    Image frame(float smallX) {
        GLView::FrameTarget target = view->beginFrame();
        setup.keepsLastFrame = target.keepsLastFrame;
        setup.viewport = target.viewport;
        renderer->beginFrame(setup);
        Quad back = colourQuad(0, 0, 160, 120, 40, 255);
        Quad middle = colourQuad(20.5f, 10.25f, 90, 70, 255, 180);
        Quad small = colourQuad(smallX, 90, 12.5f, 9, 250, 140);
        renderer->drawQuads(nullptr, BlendMode::Opaque, &back, 1);
        renderer->drawQuads(nullptr, BlendMode::PremultipliedAlpha, &middle, 1);
        renderer->drawQuads(nullptr, BlendMode::PremultipliedAlpha, &small, 1);
        renderer->endFrame();
        view->endFrame(renderer->lastFrameDrawn(), renderer->lastFrameChange());
        return view->readPixels();
    }

    std::unique_ptr<SdlWindowView> view;
    std::unique_ptr<GLRenderer> renderer;
    FrameSetup setup;
};

TEST_P(WindowViewTest, FramesLeftOutOrDrawnInPartShowWhatAWholeFrameShows) {
    ASSERT_TRUE(view->drawsStraight()); // Xvfb's surfaces keep their back buffer
    Image first = frame(10);
    EXPECT_EQ(first.width, GetParam().fitWidth);
    EXPECT_EQ(differingPixels(frame(10), first), 0u);
    EXPECT_FALSE(renderer->lastFrameDrawn());
    Image moved = frame(31.25f);
    EXPECT_EQ(renderer->lastFrameChange(), FrameChange::Small);
    EXPECT_NE(differingPixels(moved, first), 0u);
    // The same frame drawn whole.
    RenderOptions::current().leaveOutUnchangedFrames = false;
    EXPECT_EQ(differingPixels(frame(31.25f), moved), 0u);
    EXPECT_EQ(renderer->lastFrameStats().quads, 3u);
    // The bars beside a scaled screen are black.
    int width = 0, height = 0;
    SDL_GL_GetDrawableSize(view->getWindow(), &width, &height);
    Image window = readFramebufferPixels(width, height);
    for (int x : {0, width - 1}) {
        const std::uint8_t* pixel = &window.rgba[static_cast<std::size_t>(height / 2 * width + x) * 4];
        bool bar = x < (width - GetParam().fitWidth) / 2 || x >= (width + GetParam().fitWidth) / 2;
        if (bar) {
            EXPECT_EQ(pixel[0] + pixel[1] + pixel[2], 0) << "x " << x;
        } else {
            EXPECT_EQ(pixel[0], 40) << "x " << x;
        }
    }
}

// As large as the screen; twice as large, with bars on the sides.
INSTANTIATE_TEST_SUITE_P(Sizes, WindowViewTest, ::testing::Values(WindowSize{160, 120, 160}, WindowSize{400, 240, 320}));

} // namespace
