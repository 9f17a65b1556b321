// What a frame costs the GPU: which quads draw unblended, which are not drawn at all, and the
// renderer's own count of the pixels it shades. Every saving must leave the picture as it was.
#include <gtest/gtest.h>

#include "SceneTestSupport.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/render/RenderOptions.h"
#include "engine/scene/Label.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrame.h"

using namespace engine;
using namespace rendertest;

namespace {

/// 8 × 8 pixels, all opaque but for (5, 2) at half alpha and (7, 7) transparent.
Image testPixels() {
    Image image;
    image.width = image.height = 8;
    image.rgba.assign(8 * 8 * 4, 255);
    auto alphaAt = [&](int x, int y) -> std::uint8_t& { return image.rgba[(y * 8 + x) * 4 + 3]; };
    alphaAt(5, 2) = 128;
    alphaAt(7, 7) = 0;
    premultiplyAlpha(image);
    return image;
}

Image opaquePixels() {
    Image image;
    image.width = image.height = 8;
    image.rgba.assign(8 * 8 * 4, 255);
    premultiplyAlpha(image);
    return image;
}

Texture2D* textureOf(Image image) {
    return Texture2D::createWithSource([image] { return std::optional<Image>(image); }, "test pixels");
}

Quad rectQuad(float x, float y, float w, float h, std::uint8_t a = 255) {
    Quad q;
    q.bl = {x, y, 255, 255, 255, a, 0, 1};
    q.br = {x + w, y, 255, 255, 255, a, 1, 1};
    q.tl = {x, y + h, 255, 255, 255, a, 0, 0};
    q.tr = {x + w, y + h, 255, 255, 255, a, 1, 0};
    return q;
}

std::size_t differingPixels(const Image& a, const Image& b) {
    if (a.rgba.size() != b.rgba.size()) {
        return a.rgba.size() / 4;
    }
    std::size_t count = 0;
    for (std::size_t i = 0; i < a.rgba.size(); i += 4) {
        count += a.rgba[i] == b.rgba[i] && a.rgba[i + 1] == b.rgba[i + 1] && a.rgba[i + 2] == b.rgba[i + 2] ? 0 : 1;
    }
    return count;
}

class FrameCostTest : public SceneFixture {
protected:
    void TearDown() override {
        RenderOptions::current() = RenderOptions();
        SceneFixture::TearDown();
    }
};

} // namespace

TEST_F(FrameCostTest, AFramesOpacityComesFromItsPixelsAndTheTexelsAroundIt) {
    Texture2D* texture = textureOf(testPixels());
    ASSERT_NE(texture, nullptr);
    const struct {
        Rect rect;
        bool rotated;
        FrameOpacity expected;
    } cases[] = {
        {{0, 0, 3, 3}, false, FrameOpacity::Whole},       // the ring runs off the texture: its edge repeats
        {{4, 1, 3, 3}, false, FrameOpacity::Translucent}, // holds (5, 2)
        {{5, 5, 2, 2}, false, FrameOpacity::Inside},      // (7, 7) is in the ring
        {{6, 6, 1, 1}, false, FrameOpacity::Inside},
        {{1, 4, 2, 3}, false, FrameOpacity::Whole},
        {{0, 4, 2, 3}, true, FrameOpacity::Whole},        // lies turned: x 0-2, y 4-5 in the texture
        {{0, 0, 8, 8}, false, FrameOpacity::Translucent},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.rect.origin.x << "," << c.rect.origin.y << " " << c.rect.size.width
                                        << "x" << c.rect.size.height << (c.rotated ? " rotated" : ""));
        SpriteFrame* frame = SpriteFrame::create(texture, c.rect, c.rotated);
        EXPECT_EQ(frame->getOpacity(), c.expected);
    }
    // New pixels: what was learnt from the old ones goes.
    SpriteFrame* corner = SpriteFrame::create(texture, {0, 0, 3, 3});
    ASSERT_EQ(corner->getOpacity(), FrameOpacity::Whole);
    ASSERT_TRUE(texture->replaceSource([] { return std::optional<Image>(Image::blank(8, 8)); }));
    EXPECT_EQ(corner->getOpacity(), FrameOpacity::Translucent);
}

TEST_F(FrameCostTest, OpaqueQuadsDrawUnblendedAndHideWhatLiesWhollyUnderThem) {
    Texture2D* texture = textureOf(opaquePixels());
    const struct {
        const char* what;
        BlendMode blend;
        bool somethingUnder;
        double blended; // screens
        std::size_t covered;
    } cases[] = {
        {"opaque over a quad", BlendMode::Opaque, true, 0, 1},
        {"opaque inside, over nothing", BlendMode::OpaqueInside, false, 0, 0},
        // Blended only in the ring of pixels whose samples reach past its edge texels (20 pixels
        // a texel: 11 pixels each side), and what lies under its inside is left out.
        {"opaque inside, over a quad", BlendMode::OpaqueInside, true, 1 - (138.0 * 138) / (160 * 160), 1},
        {"translucent over a quad", BlendMode::PremultipliedAlpha, true, 1.25, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto draw = [&](Renderer& r) {
            if (c.somethingUnder) {
                Quad under = rectQuad(40, 40, 80, 80, 128);
                r.drawQuads(nullptr, BlendMode::PremultipliedAlpha, &under, 1);
            }
            Quad full = rectQuad(0, 0, 160, 160);
            r.drawQuads(texture, c.blend, &full, 1);
        };
        Image saved = frame(draw);
        const RenderStats& stats = renderer->lastFrameStats();
        EXPECT_NEAR(stats.blendedFragments / (160.0 * 160), c.blended, 1e-9);
        EXPECT_DOUBLE_EQ(stats.fragments / (160.0 * 160), c.covered ? 1.0 : c.somethingUnder ? 1.25 : 1.0);
        EXPECT_EQ(stats.quadsCovered, c.covered);
        // The same picture with every saving off.
        RenderOptions::current() = RenderOptions::none();
        Image blendedAll = frame(draw);
        RenderOptions::current() = RenderOptions();
        EXPECT_EQ(saved.rgba, blendedAll.rgba);
    }
}

TEST_F(FrameCostTest, LargeQuadsDrawOnlyWhereTheyShowAndOpaquePartsUnblendedToTheSamePicture) {
    PIM_SKIP_UNLESS_GL_DRAWS_TEXTURES();
    // A backdrop under a floor tile, a translucent square and boxes with a translucent corner
    // (one flipped, one from a frame stored turned), all scaled off the pixel grid, on a texture
    // whose every texel differs so that any other sample would show.
    Image sheet;
    sheet.width = sheet.height = 16;
    sheet.rgba.assign(16 * 16 * 4, 255);
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 16; ++x) {
            std::uint8_t* p = &sheet.rgba[(y * 16 + x) * 4];
            p[0] = static_cast<std::uint8_t>(x * 16 + 7), p[1] = static_cast<std::uint8_t>(y * 16 + 3);
            p[2] = static_cast<std::uint8_t>((x ^ y) * 16);
            p[3] = x == 0 || y == 0 || x == 15 || y == 15 ? 0 : 255; // transparent padding
        }
    }
    sheet.rgba[(1 * 16 + 1) * 4 + 3] = 100; // the boxes' translucent corner
    premultiplyAlpha(sheet);
    Image wall = sheet;
    for (std::size_t i = 3; i < wall.rgba.size(); i += 4) {
        wall.rgba[i] = 255;
    }
    const struct {
        float scale;
        bool colourLayer; // a translucent quad of one colour, cut round the box
    } cases[] = {{1, false}, {2, false}, {1, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "scale " << c.scale << (c.colourLayer ? ", colour layer" : ""));
        const float scale = c.scale;
        initScene(160, 160, scale);
        Texture2D* texture = textureOf(sheet);
        Scene* scene = runScene();
        Sprite* backdrop = Sprite::createWithTexture(textureOf(wall));
        backdrop->setScale(10.7f);
        backdrop->setPosition(80.3f, 79.6f);
        scene->addChild(backdrop);
        Sprite* floor = Sprite::createWithSpriteFrame(SpriteFrame::create(texture, {2, 2, 12, 12}));
        floor->setScale(11.3f);
        floor->setPosition(78.4f, 90.2f);
        scene->addChild(floor);
        if (c.colourLayer) {
            scene->addChild(LayerColor::create({40, 40, 250, 100}, 50, 50));
        }
        Sprite* glass = Sprite::createWithTexture(texture); // translucent all round, under the boxes
        glass->setOpacity(200);
        glass->setScale(5.1f);
        glass->setPosition(70.7f, 60.4f);
        scene->addChild(glass);
        SpriteFrame* boxFrame = SpriteFrame::create(texture, {1, 1, 14, 14});
        ASSERT_EQ(boxFrame->getOpacity(), FrameOpacity::Translucent);
        ASSERT_FALSE(boxFrame->getOpaquePart().empty());
        Sprite* box = Sprite::createWithSpriteFrame(boxFrame);
        box->setScale(4.7f);
        box->setFlipX(true);
        box->setPosition(60.6f, 50.1f);
        scene->addChild(box);
        Sprite* turned = Sprite::createWithSpriteFrame(SpriteFrame::create(texture, {1, 1, 14, 14}, true));
        turned->setScale(3.9f);
        turned->setFlipY(true);
        turned->setPosition(110.2f, 120.7f);
        scene->addChild(turned);

        step(1); // llvmpipe may draw a scene's first frame a step apart in places from the next
        Image saved = step(1);
        RenderStats with = renderer->lastFrameStats();
        RenderOptions::current() = RenderOptions::none();
        EXPECT_EQ(step(1).rgba, saved.rgba);
        RenderStats without = renderer->lastFrameStats();
        RenderOptions::current() = RenderOptions();
        EXPECT_LT(with.fragments, without.fragments - 0.5 * 160 * 160 * scale * scale); // the backdrop, mostly
        EXPECT_LT(with.blendedFragments, 0.5 * without.blendedFragments);
        EXPECT_GT(with.drawCalls, with.runs); // the pieces

    }
    // Drawn again only round a quad that moved (the target keeping its last frame), a cut
    // backdrop's pieces stay within that part: the same picture as drawn whole.
    initScene(160, 160);
    Texture2D* texture = textureOf(wall);
    Quad back = rectQuad(0, 0, 160, 160);
    Quad tile = rectQuad(10.3f, 20.6f, 130.1f, 120.4f);
    Quad moving = rectQuad(50.2f, 60.7f, 20, 20, 200);
    auto draw = [&](Renderer& r) {
        r.drawQuads(texture, BlendMode::Opaque, &back, 1);
        r.drawQuads(texture, BlendMode::OpaqueInside, &tile, 1);
        r.drawQuads(nullptr, BlendMode::PremultipliedAlpha, &moving, 1);
    };
    setup.keepsLastFrame = true;
    frame(draw);
    EXPECT_GT(renderer->lastFrameStats().drawCalls, 3u);
    for (float dx : {3.7f, 60.1f}) { // into the backdrop's uncovered strip, and across it
        moving.bl.x += dx, moving.br.x += dx, moving.tl.x += dx, moving.tr.x += dx;
        Image part = frame(draw);
        EXPECT_LT(renderer->lastFrameStats().fragments, 0.3 * 160 * 160);
        setup.keepsLastFrame = false;
        EXPECT_EQ(frame(draw).rgba, part.rgba);
        setup.keepsLastFrame = true;
        frame(draw);
    }
}

TEST_F(FrameCostTest, AFramesOpaquePartIsItsLargestRectangleOfOpaquePixels) {
    Image image;
    image.width = image.height = 32;
    image.rgba.assign(32 * 32 * 4, 255);
    image.rgba[(5 * 32 + 20) * 4 + 3] = 0; // (20, 5)
    for (int y = 0; y < 32; ++y) {
        image.rgba[(y * 32 + 31) * 4 + 3] = 128; // the right column
    }
    premultiplyAlpha(image);
    Texture2D* texture = textureOf(image);
    const struct {
        Rect rect;
        bool rotated;
        TextureRect expected;
    } cases[] = {
        {{0, 0, 32, 32}, false, {0, 6 / 32.0f, 31 / 32.0f, 1}}, // below (20, 5), left of the column
        {{16, 0, 16, 16}, false, {21 / 32.0f, 0, 31 / 32.0f, 16 / 32.0f}}, // right of (20, 5)
        {{0, 16, 16, 32}, true, {0, 16 / 32.0f, 31 / 32.0f, 1}}, // turned: x 0-31, y 16-31
        {{0, 0, 8, 8}, false, {}},        // opaque: no part needed
        {{17, 2, 8, 8}, false, {}},       // smaller than 8 texels each way round (20, 5)
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.rect.origin.x << "," << c.rect.origin.y << " " << c.rect.size.width
                                        << "x" << c.rect.size.height);
        TextureRect part = SpriteFrame::create(texture, c.rect, c.rotated)->getOpaquePart();
        EXPECT_FLOAT_EQ(part.u0, c.expected.u0);
        EXPECT_FLOAT_EQ(part.v0, c.expected.v0);
        EXPECT_FLOAT_EQ(part.u1, c.expected.u1);
        EXPECT_FLOAT_EQ(part.v1, c.expected.v1);
    }
}

TEST_F(FrameCostTest, ShadedPixelsAreTheQuadsAreasWithinTheScreen) {
    initScene(100, 50, 2);
    const struct {
        const char* what;
        Quad quad;
        double pixels;
    } cases[] = {
        {"inside", rectQuad(10, 10, 20, 10), 20 * 10 * 4},
        {"half off the left", rectQuad(-10, 0, 20, 10), 10 * 10 * 4},
        {"past every side", rectQuad(-50, -50, 300, 300), 100 * 50 * 4},
        {"off the screen", rectQuad(200, 0, 10, 10), 0},
        {"turned 45 degrees round the corner", Quad{{0, -10}, {10, 0}, {-10, 0}, {0, 10}}, 50 * 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        frame([&](Renderer& r) { r.drawQuads(nullptr, BlendMode::PremultipliedAlpha, &c.quad, 1); });
        EXPECT_NEAR(renderer->lastFrameStats().fragments, c.pixels, 1e-3);
        EXPECT_NEAR(renderer->lastFrameStats().blendedFragments, c.pixels, 1e-3);
    }
}

TEST_F(FrameCostTest, ASpriteOfAnOpaqueFrameDrawsTheSameWithAndWithoutItsSavings) {
    // Scaled so that its edges sample the transparent texels around the frame, over a colour and
    // over nothing, as a room's floor tiles are drawn.
    Texture2D* texture = textureOf(testPixels());
    Scene* scene = runScene();
    scene->addChild(LayerColor::create({200, 40, 40, 255}, 80, 160));
    for (float x : {40.0f, 120.0f}) {
        Sprite* sprite = Sprite::createWithSpriteFrame(SpriteFrame::create(texture, {0, 3, 5, 4}));
        sprite->setScale(13.3f);
        sprite->setPosition(x, 80.3f);
        scene->addChild(sprite);
    }
    ASSERT_EQ(SpriteFrame::create(texture, {0, 3, 5, 4})->getOpacity(), FrameOpacity::Inside);
    Image saved = step(1);
    EXPECT_LT(renderer->lastFrameStats().blendedFragments, renderer->lastFrameStats().fragments);
    RenderOptions::current() = RenderOptions::none();
    EXPECT_EQ(step(1).rgba, saved.rgba);
}

TEST_F(FrameCostTest, AClockLabelDrawsFromTheGlyphAtlasWithoutUploadsAndLooksTheSame) {
    PIM_SKIP_UNLESS_GL_DRAWS_TEXTURES();
    const struct {
        float scale;
        Point at; // half pixels and odd widths put the picture off the pixel grid
    } cases[] = {{1, {80, 80}}, {1, {80.5f, 79.5f}}, {2, {80.25f, 80.75f}}};
    const char* texts[] = {"0.00秒", "12.35秒", "907.18秒", "1/15", "10.01秒"};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "scale " << c.scale << " at " << c.at.x << "," << c.at.y);
        initScene(160, 160, c.scale);
        Scene* scene = runScene();
        Label* clock = Label::create("000.00秒", "fonts/Mplus1-subset.otf", 22);
        clock->setColor({250, 220, 90});
        clock->setPosition(c.at);
        scene->addChild(clock);
        EXPECT_FALSE(clock->isDrawnFromGlyphs()); // a text that never changes keeps one texture
        for (int pass = 0; pass < 2; ++pass) {
            for (const char* text : texts) {
                SCOPED_TRACE(testing::Message() << text << ", pass " << pass);
                clock->setString(text);
                Image drawn = step(1);
                EXPECT_TRUE(clock->isDrawnFromGlyphs());
                if (pass == 1) { // every piece of these texts is in the atlas by now
                    EXPECT_EQ(renderer->lastFrameStats().textureUploads, 0u);
                }
                RenderOptions::current().labelsFromGlyphAtlas = false;
                clock->setString("");
                clock->setString(text);
                EXPECT_FALSE(clock->isDrawnFromGlyphs());
                Image own = step(1);
                RenderOptions::current().labelsFromGlyphAtlas = true;
                EXPECT_EQ(differingPixels(own, drawn), 0u);
            }
        }
        // The atlas comes back with the context.
        clock->setString("12.35秒");
        Image before = step(1);
        view->destroyContext();
        ASSERT_TRUE(view->recreateContext());
        EXPECT_EQ(differingPixels(step(1), before), 0u);
    }
}

TEST_F(FrameCostTest, GlyphsCutByTheLabelsBoxStillDrawFromTheAtlasAsThePictureShowsThem) {
    Scene* scene = runScene();
    // Lower than its glyphs: the picture cuts them, and repeats its edge rows when filtering.
    Label* label = Label::create("12", "fonts/Mplus1-subset.otf", 22, {60, 20});
    label->setPosition(80.5f, 80.25f);
    label->setScale(3.3f);
    scene->addChild(label);
    label->setString("34");
    Image drawn = step(1);
    EXPECT_TRUE(label->isDrawnFromGlyphs());
    RenderOptions::current().labelsFromGlyphAtlas = false;
    label->setString("");
    label->setString("34");
    EXPECT_EQ(differingPixels(step(1), drawn), 0u);
}

TEST_F(FrameCostTest, AFrameThatChangesNothingIsNotDrawnWhereTheTargetKeepsTheLastOne) {
    setup.keepsLastFrame = true;
    Quad quad = rectQuad(10, 10, 40, 40, 200);
    auto draw = [&](Renderer& r) { r.drawQuads(nullptr, BlendMode::PremultipliedAlpha, &quad, 1); };
    Image first = frame(draw);
    EXPECT_TRUE(renderer->lastFrameDrawn());
    Image again = frame(draw);
    EXPECT_FALSE(renderer->lastFrameDrawn());
    EXPECT_EQ(renderer->lastFrameStats().drawCalls, 0u);
    EXPECT_EQ(differingPixels(again, first), 0u); // the target still shows it
    // One small quad moved among others: only round it is drawn again, to the same picture.
    Quad big = rectQuad(0, 0, 160, 160, 90);
    auto scene = [&](Renderer& r) {
        r.drawQuads(nullptr, BlendMode::PremultipliedAlpha, &big, 1);
        r.drawQuads(nullptr, BlendMode::PremultipliedAlpha, &quad, 1);
    };
    frame(scene);
    quad.tr.x += 1.5f;
    quad.br.y += 0.25f;
    Image part = frame(scene);
    EXPECT_TRUE(renderer->lastFrameDrawn());
    EXPECT_LT(renderer->lastFrameStats().fragments, 0.2 * 160 * 160);
    setup.keepsLastFrame = false;
    EXPECT_EQ(differingPixels(frame(scene), part), 0u);
    setup.keepsLastFrame = true;
    // New pixels in a texture drawn the same way make a new frame too.
    Texture2D* texture = textureOf(opaquePixels());
    auto textured = [&](Renderer& r) { r.drawQuads(texture, BlendMode::Opaque, &quad, 1); };
    frame(textured);
    frame(textured);
    EXPECT_FALSE(renderer->lastFrameDrawn());
    ASSERT_TRUE(texture->replaceSource([] { return std::optional<Image>(testPixels()); }));
    frame(textured);
    EXPECT_TRUE(renderer->lastFrameDrawn());
    // A target that does not keep its frame gets every one.
    setup.keepsLastFrame = false;
    frame(textured);
    EXPECT_TRUE(renderer->lastFrameDrawn());
}

