#include "RenderTestSupport.h"

#include <cstdlib>
#include <filesystem>
#include <optional>

#include "ScratchDirectory.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/FileUtils.h"
#include "engine/director/Director.h"
#include "engine/director/EngineReset.h"
#include "engine/render/GLStateCache.h"
#include "engine/render/Texture2D.h"

namespace rendertest {

bool glDrawsTextures() {
    static const bool draws = [] {
        auto view = engine::HeadlessGLView::create(2, 2);
        if (view == nullptr) {
            return true; // no GL at all: the tests that draw say so themselves
        }
        // Opaque red, green, blue and white texels, top row first.
        engine::Image texels = engine::Image::blank(2, 2);
        texels.rgba = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255};
        texels.premultipliedAlpha = true;
        engine::Image drawn;
        {
            engine::GLRenderer renderer;
            engine::Texture2D* texture =
                engine::Texture2D::createWithSource([texels] { return std::optional(texels); }, "texture probe");
            engine::FrameSetup setup;
            setup.windowPoints = {2, 2};
            engine::Quad quad;
            quad.bl = {0, 0, 255, 255, 255, 255, 0, 1};
            quad.br = {2, 0, 255, 255, 255, 255, 1, 1};
            quad.tl = {0, 2, 255, 255, 255, 255, 0, 0};
            quad.tr = {2, 2, 255, 255, 255, 255, 1, 0};
            renderer.beginFrame(setup);
            renderer.drawQuads(texture, engine::BlendMode::PremultipliedAlpha, &quad, 1);
            renderer.endFrame();
            view->swapBuffers();
            drawn = view->readPixels();
            engine::AutoreleasePool::instance().drain(); // the texture, while its context is there
        }
        view.reset();
        engine::GLStateCache::instance().invalidate(); // the next context starts from nothing known
        for (int texel = 0; texel < 4; ++texel) {
            const Pixel want = pixelAt(texels, texel % 2, texel / 2);
            if (drawn.width != 2 || drawn.height != 2 || !near(pixelAt(drawn, texel % 2, texel / 2), want)) {
                return false;
            }
        }
        return true;
    }();
    return draws;
}

void GLFixture::SetUp() {
    glDrawsTextures(); // asked before the fixture makes its context: the probe leaves its own current
    engine::FileUtils::instance().setResourceRoot(PIM_RENDER_FIXTURES);
    engine::FileUtils::instance().setResourceDirectory("");
    initView(64, 64);
}

void GLFixture::initView(float widthPoints, float heightPoints, float contentScale) {
    renderer.reset();
    view.reset();
    view = engine::HeadlessGLView::create(static_cast<int>(widthPoints * contentScale),
                                          static_cast<int>(heightPoints * contentScale));
    ASSERT_NE(view, nullptr);
    renderer = std::make_unique<engine::GLRenderer>();
    setup = {};
    setup.windowPoints = {widthPoints, heightPoints};
    setup.contentScale = contentScale;
    engine::Director::instance().setContentScaleFactor(contentScale); // the scale textures load at
}

void GLFixture::TearDown() {
    engine::resetEngine(); // while the context is still there for the textures it deletes
    renderer.reset();
    view.reset();
    engine::Director::instance().setContentScaleFactor(1);
}

Pixel pixelAt(const engine::Image& image, int x, int y) {
    const std::uint8_t* p = image.rgba.data() + (static_cast<std::size_t>(y) * image.width + x) * 4;
    return {p[0], p[1], p[2], p[3]};
}

bool near(Pixel a, Pixel b, int tolerance) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance &&
           std::abs(a.b - b.b) <= tolerance;
}

::testing::AssertionResult matchesReference(const engine::Image& image, const std::string& name) {
    std::string path = std::string(PIM_RENDER_REFERENCES) + "/" + name + ".png";
    const char* update = std::getenv("PIM_UPDATE_REFERENCES");
    if (update != nullptr && std::string(update) == "1") {
        std::filesystem::create_directories(PIM_RENDER_REFERENCES);
        if (!engine::writeRgbPng(path, image)) {
            return ::testing::AssertionFailure() << "cannot write " << path;
        }
        return ::testing::AssertionSuccess() << "wrote " << path;
    }
    auto reference = engine::loadPngFile(path);
    if (!reference) {
        return ::testing::AssertionFailure()
               << "no reference image " << path << " (make it with PIM_UPDATE_REFERENCES=1)";
    }
    if (reference->width != image.width || reference->height != image.height) {
        return ::testing::AssertionFailure()
               << name << ": size " << image.width << "x" << image.height << " but the reference is "
               << reference->width << "x" << reference->height;
    }
    // The references are llvmpipe's pictures on x86-64. Built for another architecture's vector
    // unit, its rasteriser rounds blended and filtered texels a little differently, and where many
    // translucent quads overlap (particles) more pixels come out a few levels off; a wrong picture
    // still differs by more than that.
#if defined(__x86_64__)
    constexpr std::size_t kSlightlyOffPerThousand = 2;
#else
    constexpr std::size_t kSlightlyOffPerThousand = 20;
#endif
    std::size_t off = 0;
    std::size_t farOff = 0;
    int worst = 0;
    for (std::size_t i = 0; i < image.rgba.size(); i += 4) {
        int pixelWorst = 0;
        for (int c = 0; c < 3; ++c) {
            pixelWorst = std::max(pixelWorst, std::abs(image.rgba[i + c] - reference->rgba[i + c]));
        }
        worst = std::max(worst, pixelWorst);
        off += pixelWorst > 2 ? 1 : 0;
        farOff += pixelWorst > 16 ? 1 : 0;
    }
    std::size_t pixels = image.rgba.size() / 4;
    if (farOff * 1000 > pixels * 2 || off * 1000 > pixels * kSlightlyOffPerThousand || worst > 48) {
        testsupport::ScratchDirectory failed;
        failed.keep();
        const std::string actual = (failed / (name + ".actual.png")).string();
        engine::writeRgbPng(actual, image);
        return ::testing::AssertionFailure()
               << name << ": " << off << " of " << pixels << " pixels differ by more than 2 (worst " << worst
               << "); the frame is in " << actual;
    }
    return ::testing::AssertionSuccess();
}

} // namespace rendertest
