/*
 * Draws small frames, reads their pixels and counters back, and so pins down how the renderer
 * scales, blends and batches quads and how the texture cache loads, uploads and restores textures.
 * Tests of a loading path first take a picture from a plain addImage, then empty the cache and
 * drain the autorelease pool, load the same file the other way and compare the two pictures byte
 * by byte. The cache and the pool are shared by the whole process, which is why that clearing
 * comes between the two loads. Context loss is played through by destroying the view's context and
 * making it again.
 */
#include <GLES2/gl2.h>
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "RenderTestSupport.h"
#include "ScratchDirectory.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"
#include "engine/render/GLRestorable.h"
#include "engine/render/TextureCache.h"

using namespace engine;
using namespace rendertest;

namespace {

// Positions have y up while texture coordinates have v down: the bottom corners take v = 1 and the
// top ones v = 0, so an image stands upright. The colour defaults to opaque white, which leaves a
// texture untinted.
Quad rectQuad(float x, float y, float w, float h, std::uint8_t r = 255, std::uint8_t g = 255,
              std::uint8_t b = 255, std::uint8_t a = 255) {
    Quad q;
    q.bl = {x, y, r, g, b, a, 0, 1};
    q.br = {x + w, y, r, g, b, a, 1, 1};
    q.tl = {x, y + h, r, g, b, a, 0, 0};
    q.tr = {x + w, y + h, r, g, b, a, 1, 0};
    return q;
}

class RendererTest : public GLFixture {};

} // namespace

TEST_F(RendererTest, ColouredQuadsLandInPointsScaledByTheContentScale) {
    // Positions stay in points at both scales, while pixel coordinates are multiplied by s. At
    // scale 2 the 32 point window is read back as 64 pixels.
    for (float scale : {1.0f, 2.0f}) {
        SCOPED_TRACE(scale);
        initView(32, 32, scale);
        Image image = frame([](Renderer& r) {
            Quad red = rectQuad(0, 0, 16, 16, 255, 0, 0);          // bottom-left quarter
            Quad green = rectQuad(16, 16, 16, 16, 0, 255, 0, 128); // top-right, half opacity
            r.drawQuads(nullptr, BlendMode::PremultipliedAlpha, &red, 1);
            r.drawQuads(nullptr, BlendMode::Alpha, &green, 1);
        });
        int s = static_cast<int>(scale);
        ASSERT_EQ(image.width, 32 * s);
        EXPECT_TRUE(near(pixelAt(image, 4 * s, 28 * s), {255, 0, 0, 255})); // y down in the image
        EXPECT_TRUE(
            near(pixelAt(image, 28 * s, 4 * s), {0, 128, 0, 255})); // straight colour, faded over black
        EXPECT_TRUE(near(pixelAt(image, 28 * s, 28 * s), {0, 0, 0, 255}));
        // These two pixels pin the edges exactly. At scale 2 red fills columns 0 to 31 and rows 32
        // to 63, so (31, 32) is its top right pixel. (32, 32) lies right of red and just below
        // green, so it keeps the black background.
        EXPECT_TRUE(near(pixelAt(image, 15 * s + s - 1, 16 * s), {255, 0, 0, 255})); // last red column
        EXPECT_TRUE(near(pixelAt(image, 16 * s, 16 * s), {0, 0, 0, 255}));           // first one past it
    }
}

TEST_F(RendererTest, TexturedQuadShowsThePngPremultipliedAndTinted) {
    PIM_SKIP_UNLESS_GL_DRAWS_TEXTURES();
    Texture2D* texture = TextureCache::instance().addImage("quadrants.png");
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->getPixelsWide(), 8);
    EXPECT_TRUE(texture->hasPremultipliedAlpha());
    setup.clearRed = 1; // white half-alpha over red shows whether alpha is premultiplied once
    // The samples lie 8 pixels in from the window's corners, well away from the middle where
    // filtering could mix two quadrants.
    Image plain = frame([&](Renderer& r) {
        Quad q = rectQuad(0, 0, 64, 64);
        r.drawQuads(texture, BlendMode::PremultipliedAlpha, &q, 1);
    });
    EXPECT_TRUE(near(pixelAt(plain, 8, 8), {255, 0, 0, 255}));
    EXPECT_TRUE(near(pixelAt(plain, 56, 8), {0, 255, 0, 255}));
    EXPECT_TRUE(near(pixelAt(plain, 8, 56), {0, 0, 255, 255}));
    // White at half alpha is stored as 128, and over red that gives 128 + 127 = 255 for red and
    // 128 for green. Without premultiplying green would be 255, and premultiplied twice it would
    // be 64.
    EXPECT_TRUE(near(pixelAt(plain, 56, 56), {255, 128, 128, 255}));

    Image tinted = frame([&](Renderer& r) {
        // The quad's colour is given straight, and its alpha has to scale the colour as well:
        // otherwise the blue quadrant would come out with blue 255 instead of 128.
        Quad q = rectQuad(0, 0, 64, 64, 255, 0, 255, 128); // magenta tint, half opacity
        r.drawQuads(texture, BlendMode::PremultipliedAlpha, &q, 1);
    });
    EXPECT_TRUE(near(pixelAt(tinted, 8, 8), {255, 0, 0, 255}));    // red over red
    EXPECT_TRUE(near(pixelAt(tinted, 56, 8), {128, 0, 0, 255}));   // green tinted away, half over red
    EXPECT_TRUE(near(pixelAt(tinted, 8, 56), {128, 0, 128, 255})); // blue half over red
    // Half the texture's alpha times half the quad's leaves a quarter. Blue is 64, green is tinted
    // away, and red is 64 plus three quarters of the background's 255.
    EXPECT_TRUE(near(pixelAt(tinted, 56, 56), {255, 0, 64, 255})); // quarter-alpha magenta over red
}

TEST_F(RendererTest, AdditiveBlendAddsTheColour) {
    setup.clearRed = 0.5f;
    Image image = frame([](Renderer& r) {
        Quad q = rectQuad(0, 0, 64, 64, 0, 255, 0, 128);
        r.drawQuads(nullptr, BlendMode::Additive, &q, 1);
    });
    // Green is scaled by its alpha to 128 and added, while the background's red stays at 128.
    // Ordinary blending would have halved the red to 64.
    EXPECT_TRUE(near(pixelAt(image, 32, 32), {128, 128, 0, 255}));
}

TEST_F(RendererTest, OneDrawCallPerRunOfSharedTextureAndBlend) {
    Texture2D* a = TextureCache::instance().addImage("quadrants.png");
    // The cache would give the same object again for this path. A texture made directly from the
    // file is a second object with the same picture, so it has to break a run.
    Texture2D* b = Texture2D::createWithFile(FileUtils::instance().fullPathFor("quadrants.png"));
    ASSERT_TRUE(a && b);
    struct Case {
        const char* name;
        std::vector<std::pair<Texture2D*, BlendMode>> submissions;
        std::size_t runs;
    };
    // Runs follow the order of submission: a, b, a makes three, as joining the two a's would
    // change what covers what. Alpha and PremultipliedAlpha can share a run although their colours
    // are given differently; Additive can't join them.
    const BlendMode pre = BlendMode::PremultipliedAlpha, add = BlendMode::Additive;
    const std::vector<Case> cases = {
        {"empty", {}, 0},
        {"one texture", {{a, pre}, {a, pre}, {a, pre}}, 1},
        {"straight alpha batches with premultiplied", {{a, pre}, {a, BlendMode::Alpha}}, 1},
        {"texture change", {{a, pre}, {b, pre}, {a, pre}}, 3},
        {"blend change", {{a, pre}, {a, add}, {a, add}, {a, pre}}, 3},
        {"colour quads between", {{a, pre}, {nullptr, pre}, {nullptr, pre}, {a, pre}}, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        frame([&](Renderer& r) {
            for (auto [texture, blend] : c.submissions) {
                Quad quads[2] = {rectQuad(0, 0, 8, 8), rectQuad(8, 8, 8, 8)};
                r.drawQuads(texture, blend, quads, 2);
            }
        });
        // Runs and draw calls agree here because these runs are only a few quads long. One longer
        // than maxQuadsPerDraw is split, as the next test shows.
        EXPECT_EQ(renderer->lastFrameStats().runs, c.runs);
        EXPECT_EQ(renderer->lastFrameStats().drawCalls, c.runs);
        EXPECT_EQ(renderer->lastFrameStats().quads, c.submissions.size() * 2);
    }
}

TEST_F(RendererTest, RunLongerThanOneIndexBufferStillDrawsEveryQuad) {
    std::vector<Quad> quads(GLRenderer::maxQuadsPerDraw + 10, rectQuad(0, 0, 1, 1));
    // The last quad falls into the second draw call, and it alone reaches the top right corner. If
    // that call took its vertices from the wrong place, the pixel at (62, 1) would not be blue.
    quads.back() = rectQuad(60, 60, 4, 4, 0, 0, 255);
    Image image = frame([&](Renderer& r) {
        r.drawQuads(nullptr, BlendMode::PremultipliedAlpha, quads.data(), quads.size());
    });
    EXPECT_EQ(renderer->lastFrameStats().drawCalls, 2u);
    EXPECT_TRUE(near(pixelAt(image, 62, 1), {0, 0, 255, 255}));
}

TEST_F(RendererTest, TextureCacheKeepsOneTexturePerPathAndDropsUnusedOnes) {
    Texture2D* first = TextureCache::instance().addImage("quadrants.png");
    EXPECT_EQ(TextureCache::instance().addImage("quadrants.png"), first);
    EXPECT_EQ(TextureCache::instance().textureForPath(first->getSourcePath()), first);
    RefPtr<Texture2D> kept = first;
    // Draining first drops what the autorelease pool still holds, so that only the cache and
    // `kept` can keep the texture alive. It must survive the first clean-up because of `kept`, and
    // go in the second once the cache is its last owner.
    AutoreleasePool::instance().drain();
    TextureCache::instance().removeUnusedTextures();
    EXPECT_EQ(TextureCache::instance().count(), 1u);
    kept.reset();
    TextureCache::instance().removeUnusedTextures();
    EXPECT_EQ(TextureCache::instance().count(), 0u);
}

TEST_F(RendererTest, MissingOrDamagedImagesAreLoggedAndGiveNoTexture) {
    for (std::string name : {"damaged.png", "absent.png", ""}) {
        SCOPED_TRACE(name);
        std::string errors;
        setLogSink([&](LogPriority priority, std::string_view, std::string_view message) {
            if (priority == LogPriority::Error) {
                errors.append(message).append("\n");
            }
        });
        EXPECT_EQ(TextureCache::instance().addImage(name), nullptr);
        setLogSink({});
        // An empty name needs a text of its own to look for, because searching for an empty string
        // succeeds in any log.
        EXPECT_NE(errors.find(name.empty() ? "no image name" : name), std::string::npos) << errors;
    }
    // A failed load leaves no entry behind, so the cache can't hand out a null texture as if it
    // were loaded.
    EXPECT_EQ(TextureCache::instance().count(), 0u);
}

TEST_F(RendererTest, NextFrameAfterContextLossIsTheSamePicture) {
    Texture2D* texture = TextureCache::instance().addImage("quadrants.png");
    ASSERT_NE(texture, nullptr);
    auto draw = [&](Renderer& r) {
        Quad quads[2] = {rectQuad(4, 4, 40, 40, 255, 255, 255, 200),
                         rectQuad(20, 20, 40, 30, 30, 90, 200, 160)};
        r.drawQuads(texture, BlendMode::PremultipliedAlpha, &quads[0], 1);
        r.drawQuads(nullptr, BlendMode::PremultipliedAlpha, &quads[1], 1);
    };
    Image before = frame(draw);
    view->destroyContext();
    // The name is dropped together with the context. A number kept past that point could belong to
    // some other texture in the next context.
    EXPECT_EQ(texture->getName(), 0u);
    ASSERT_TRUE(view->recreateContext());
    // A texture of the new context (its number may well be the lost one's again).
    EXPECT_TRUE(glIsTexture(texture->getName()));
    Image after = frame(draw);
    EXPECT_EQ(before.rgba, after.rgba);
    // A host that makes a new view for a new surface gets its textures back as well.
    renderer.reset();
    view.reset();
    initView(64, 64);
    EXPECT_EQ(frame(draw).rgba, before.rgba);
}

TEST_F(RendererTest, PrefetchedImagesLoadAsTheyWouldWithout) {
    auto draw = [](Texture2D* texture) {
        return [texture](Renderer& r) {
            Quad q = rectQuad(0, 0, 64, 64);
            r.drawQuads(texture, BlendMode::PremultipliedAlpha, &q, 1);
        };
    };
    Image direct = frame(draw(TextureCache::instance().addImage("quadrants.png")));
    // Without this the next addImage would return the texture already loaded, and the prefetched
    // pixels would never be used.
    TextureCache::instance().removeAllTextures();
    AutoreleasePool::instance().drain();

    TextureCache::instance().prefetchImages({"quadrants.png", "damaged.png", "absent.png"});
    std::string errors;
    // The sink goes in after the prefetch, so the damaged file has to be reported when it is asked
    // for, not only while it is being prefetched.
    setLogSink([&](LogPriority, std::string_view, std::string_view message) { errors.append(message); });
    Texture2D* prefetched = TextureCache::instance().addImage("quadrants.png");
    EXPECT_EQ(TextureCache::instance().addImage("damaged.png"), nullptr);
    // Taken off before the ASSERT below, which leaves the test when it fails and would otherwise
    // leave the sink with a string that no longer exists.
    setLogSink({});
    ASSERT_NE(prefetched, nullptr);
    EXPECT_EQ(frame(draw(prefetched)).rgba, direct.rgba);
    EXPECT_NE(errors.find("damaged.png"), std::string::npos) << errors;
}

namespace {

Quad wholeWindow() {
    return rectQuad(0, 0, 64, 64);
}

// Makes the callback for frame() that fills the 64 by 64 window with the untinted texture. It
// holds a plain pointer, so the texture must live until the frame is drawn.
auto drawing(Texture2D* texture) {
    return [texture](Renderer& r) {
        Quad q = wholeWindow();
        r.drawQuads(texture, BlendMode::PremultipliedAlpha, &q, 1);
    };
}

// Call this only for a texture whose decode has started: the loop just polls, and for one still
// waiting its turn it would not end. It also returns when nothing is pending any more, as after an
// upload.
void waitForDecode(const Texture2D& texture) {
    while (texture.isUploadPending() && !texture.isDecoded()) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

} // namespace

TEST_F(RendererTest, TextureDecodedAheadHasItsSizeAtOnceAndItsPixelsWhenFirstDrawn) {
    Image direct = frame(drawing(TextureCache::instance().addImage("quadrants.png")));
    Size size = TextureCache::instance().addImage("quadrants.png")->getContentSize();
    TextureCache::instance().removeAllTextures();
    AutoreleasePool::instance().drain();

    Texture2D* ahead = TextureCache::instance().addImageDecodedAhead("quadrants.png");
    ASSERT_NE(ahead, nullptr);
    EXPECT_EQ(ahead->getContentSize(), size);
    EXPECT_TRUE(ahead->isUploadPending()) << "nothing but a draw or spare time uploads it";
    // A plain addImage finds the pending texture by its path and returns it as it is: the checks
    // below still see the upload pending.
    EXPECT_EQ(TextureCache::instance().addImage("quadrants.png"), ahead) << "one texture per file";
    // Lost and made again before it was ever drawn: it still has everything to come.
    view->destroyContext();
    ASSERT_TRUE(view->recreateContext());
    EXPECT_TRUE(ahead->isUploadPending());
    EXPECT_EQ(frame(drawing(ahead)).rgba, direct.rgba); // waits for the decode if it still runs
    EXPECT_FALSE(ahead->isUploadPending());
    EXPECT_EQ(TextureCache::instance().countUploadsPending(), 0u);
}

TEST_F(RendererTest, SpareTimeUploadsDecodedTexturesThatFitAndNoOthers) {
    TextureCache& cache = TextureCache::instance();
    Texture2D* ahead = cache.addImageDecodedAhead("quadrants.png");
    ASSERT_NE(ahead, nullptr);
    EXPECT_EQ(cache.uploadDecodedTextures(0), 0) << "no spare time, no upload";
    waitForDecode(*ahead);
    // The same call as before the wait, now with the pixels ready: it is the lack of time that
    // holds the upload back, not an unfinished decode.
    EXPECT_EQ(cache.uploadDecodedTextures(0), 0);
    EXPECT_TRUE(ahead->isUploadPending());
    EXPECT_EQ(cache.uploadDecodedTextures(1.0), 1);
    EXPECT_FALSE(ahead->isUploadPending());
    EXPECT_EQ(cache.countUploadsPending(), 0u);
    Image uploaded = frame(drawing(ahead));
    cache.removeAllTextures();
    AutoreleasePool::instance().drain();
    EXPECT_EQ(uploaded.rgba, frame(drawing(cache.addImage("quadrants.png"))).rgba);
}

TEST_F(RendererTest, TexturesDecodedAheadDecodeOneAfterTheOtherYetDrawWheneverWanted) {
    TextureCache& cache = TextureCache::instance();
    Image quadrants = frame(drawing(cache.addImage("quadrants.png")));
    Image packed = frame(drawing(cache.addImage("packer/packed.png")));
    cache.removeAllTextures();
    AutoreleasePool::instance().drain();

    Texture2D* first = cache.addImageDecodedAhead("quadrants.png");
    Texture2D* second = cache.addImageDecodedAhead("packer/packed.png");
    Texture2D* third = cache.addImageDecodedAhead("packer/sources/ring.png");
    ASSERT_TRUE(first && second && third);
    // Only one texture is decoded at a time, and the next one starts when the one before has been
    // uploaded, not merely decoded. Decoded pixels therefore don't pile up in memory for a whole
    // list of images.
    EXPECT_TRUE(first->isDecodeStarted());
    EXPECT_FALSE(second->isDecodeStarted()) << "its turn comes once the first is in GL";
    // Wanted before its turn, it is decoded there and then.
    EXPECT_EQ(frame(drawing(second)).rgba, packed.rgba);
    EXPECT_FALSE(third->isDecodeStarted()) << "the first is still under way";
    waitForDecode(*first);
    // Only the first is counted: the second was uploaded when it was drawn, and the third begins
    // to decode only now that the first is done.
    EXPECT_EQ(cache.uploadDecodedTextures(1.0), 1);
    EXPECT_TRUE(third->isDecodeStarted());
    EXPECT_EQ(frame(drawing(first)).rgba, quadrants.rgba);
    waitForDecode(*third);
    EXPECT_EQ(cache.uploadDecodedTextures(1.0), 1);
    EXPECT_EQ(cache.countUploadsPending(), 0u);
}

TEST_F(RendererTest, TexturesWantedLaterHoldNothingUntilDrawnOrAskedForSoon) {
    TextureCache& cache = TextureCache::instance();
    Image quadrants = frame(drawing(cache.addImage("quadrants.png")));
    Size size = cache.addImage("quadrants.png")->getContentSize();
    Image packed = frame(drawing(cache.addImage("packer/packed.png")));
    cache.removeAllTextures();
    AutoreleasePool::instance().drain();

    Texture2D* drawn = cache.addImageWhenWanted("quadrants.png");
    Texture2D* soon = cache.addImageWhenWanted("packer/packed.png");
    ASSERT_TRUE(drawn && soon);
    EXPECT_EQ(cache.addImageWhenWanted("quadrants.png"), drawn) << "one texture per file";
    EXPECT_EQ(drawn->getContentSize(), size);
    // The size is known already although there are neither pixels nor GL storage, so a layout can
    // use such a texture before it costs any of that memory.
    EXPECT_FALSE(drawn->isDecodeStarted() || soon->isDecodeStarted()) << "nothing decoded at once";
    EXPECT_EQ(cache.uploadDecodedTextures(1.0), 0) << "nor in spare time";
    EXPECT_FALSE(drawn->hasStorage() || soon->hasStorage());
    EXPECT_EQ(frame(drawing(drawn)).rgba, quadrants.rgba) << "decoded and uploaded when first drawn";
    // One asked for soon is decoded ahead and uploaded in spare time like a texture decoded ahead,
    // and the others wait; asking for all leaves the one drawn already as it is.
    Texture2D* alone = cache.addImageWhenWanted("packer/sources/arrow.png");
    ASSERT_NE(alone, nullptr);
    // This moves one texture into the queue for decoding ahead. Nothing else is in that queue
    // here, so its decode starts at once.
    cache.decodeSoon(alone);
    EXPECT_TRUE(alone->isDecodeStarted());
    EXPECT_FALSE(soon->isDecodeStarted()) << "only the one asked for";
    waitForDecode(*alone);
    EXPECT_EQ(cache.uploadDecodedTextures(1.0), 1);
    cache.decodeWantedSoon();
    EXPECT_TRUE(soon->isDecodeStarted());
    waitForDecode(*soon);
    // One upload, for `soon` alone: the texture drawn earlier has its pixels and is not queued a
    // second time.
    EXPECT_EQ(cache.uploadDecodedTextures(1.0), 1);
    EXPECT_EQ(cache.countUploadsPending(), 0u);
    EXPECT_EQ(frame(drawing(soon)).rgba, packed.rgba);
    // Removed before it was wanted, a texture is not decoded later.
    Texture2D* dropped = cache.addImageWhenWanted("packer/sources/ring.png");
    ASSERT_NE(dropped, nullptr);
    // Once the pool is drained the pointer may no longer be used, so the check goes by the cache's
    // count of pending uploads.
    cache.removeTexture(dropped);
    AutoreleasePool::instance().drain();
    cache.decodeWantedSoon();
    EXPECT_EQ(cache.countUploadsPending(), 0u);
}

TEST_F(RendererTest, UploadInStepsGivesTheSamePictureAlsoAfterAContextLossHalfWay) {
    Image direct = frame(drawing(TextureCache::instance().addImage("quadrants.png")));
    TextureCache::instance().removeAllTextures();
    AutoreleasePool::instance().drain();

    Texture2D* ahead = TextureCache::instance().addImageDecodedAhead("quadrants.png");
    ASSERT_NE(ahead, nullptr);
    int height = ahead->getPixelsHigh();
    // The steps need enough rows to stop part of the way. For an image 8 rows high, the pending
    // count goes 8, then 5, back to 8 after the loss, then 6 and 0.
    ASSERT_GT(height, 4);
    ahead->uploadDecodedRows(0); // the GL storage only
    EXPECT_TRUE(ahead->hasStorage());
    EXPECT_EQ(ahead->getPendingRows(), height);
    ahead->uploadDecodedRows(3);
    EXPECT_EQ(ahead->getPendingRows(), height - 3);
    // The lost context took the rows sent so far; the pixels still held go again, all of them.
    view->destroyContext();
    ASSERT_TRUE(view->recreateContext());
    EXPECT_FALSE(ahead->hasStorage());
    EXPECT_EQ(ahead->getPendingRows(), height);
    ahead->uploadDecodedRows(2);
    // A count beyond the rows that are left just finishes the upload, so a caller need not work
    // out the size of the last step.
    ahead->uploadDecodedRows(height); // more than are left
    EXPECT_FALSE(ahead->isUploadPending());
    EXPECT_EQ(frame(drawing(ahead)).rgba, direct.rgba);
}

TEST_F(RendererTest, ImageWhosePixelsTurnOutDamagedIsLoggedAndDrawsNothing) {
    // A whole header, then the data cut short: the size is known, the pixels never come.
    testsupport::ScratchDirectory dir;
    auto whole = FileUtils::readFile(FileUtils::instance().fullPathFor("quadrants.png"));
    // A PNG's signature and header chunk take 33 bytes, so 60 bytes hold the size but cut into
    // what follows. The file has to be longer than that for the copy to be damaged at all.
    ASSERT_TRUE(whole && whole->size() > 60);
    // The stream is a temporary, so it is closed at the end of this statement and the bytes are on
    // disk before the texture is made.
    std::ofstream(dir / "cut.png", std::ios::binary).write(reinterpret_cast<const char*>(whole->data()), 60);
    std::string errors;
    setLogSink([&](LogPriority, std::string_view, std::string_view message) { errors.append(message); });
    Texture2D* cut = TextureCache::instance().addImageDecodedAhead((dir / "cut.png").string());
    ASSERT_NE(cut, nullptr);
    EXPECT_GT(cut->getPixelsWide(), 0);
    setup.clearRed = 1; // drawn as nothing: the window keeps its clear colour
    Image drawn = frame(drawing(cut));
    setLogSink({});
    // The failed decode ends the wait for good: nothing stays pending to be tried again with every
    // frame, and no GL texture is made.
    EXPECT_FALSE(cut->isUploadPending());
    EXPECT_EQ(cut->getName(), 0u);
    Pixel centre = pixelAt(drawn, 32, 32);
    EXPECT_TRUE(near(centre, {255, 0, 0, 255})) << centre.r << "," << centre.g << "," << centre.b;
    EXPECT_NE(errors.find("cut.png"), std::string::npos) << errors;
    // A file that is not a PNG at all gives no texture.
    EXPECT_EQ(TextureCache::instance().addImageDecodedAhead("damaged.png"), nullptr);
}

TEST_F(RendererTest, LostContextReloadsEachTextureFromItsFileNotFromAKeptCopy) {
    // The file changes on disk after loading; what comes back after the loss is what the file
    // holds now, so no decoded copy was kept in memory.
    testsupport::ScratchDirectory dir;
    Image red = Image::blank(8, 8), blue = Image::blank(8, 8);
    for (std::size_t i = 0; i < red.rgba.size(); i += 4) {
        red.rgba[i] = 255, red.rgba[i + 3] = 255;
        blue.rgba[i + 2] = 255, blue.rgba[i + 3] = 255;
    }
    for (TextureLoading loading : {TextureLoading::Now, TextureLoading::DecodedAhead}) {
        SCOPED_TRACE(static_cast<int>(loading));
        std::string path = (dir / "swatch.png").string();
        // Written anew in each pass, because the pass before left the blue picture in the file.
        ASSERT_TRUE(writeRgbaPng(path, red));
        Texture2D* texture = loading == TextureLoading::Now
                                 ? TextureCache::instance().addImage(path)
                                 : TextureCache::instance().addImageDecodedAhead(path);
        ASSERT_NE(texture, nullptr);
        EXPECT_TRUE(near(pixelAt(frame(drawing(texture)), 32, 32), {255, 0, 0, 255}));
        // The draw above has already decoded and uploaded the red pixels, also for the texture
        // decoded ahead, so changing the file now can only affect a later reload.
        ASSERT_TRUE(writeRgbaPng(path, blue));
        view->destroyContext();
        ASSERT_TRUE(view->recreateContext());
        EXPECT_TRUE(near(pixelAt(frame(drawing(texture)), 32, 32), {0, 0, 255, 255}));
        // Both passes use the same path, so a texture left in the cache would be returned in the
        // next pass without being loaded the other way.
        TextureCache::instance().removeAllTextures();
        AutoreleasePool::instance().drain();
    }
}
