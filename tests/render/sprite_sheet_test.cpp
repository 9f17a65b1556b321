/*
 * Loads packed sprite sheets and checks that their frames draw the same pixels as the images they
 * were packed from, and that the cache copes with reloading, prefetching, removal and bad input.
 * drawFrame and drawSource both go through spriteFrameQuad and the renderer, so samePicture sees
 * only differences caused by packing. The frame cache, texture cache and autorelease pool are
 * shared by the whole process. A test that wants a fresh load removes the frames, then the
 * textures, and then drains the pool.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include "RenderTestSupport.h"
#include "ScratchDirectory.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/scene/SpriteFrameQuad.h"

using namespace engine;
using namespace rendertest;

namespace {

class SpriteSheetTest : public GLFixture {
protected:
    // The frame cache outlives the test, so it is emptied here, before the base tear-down, and the
    // next test starts without these frames.
    void TearDown() override {
        SpriteFrameCache::instance().removeSpriteFrames();
        GLFixture::TearDown();
    }

    /// The source image drawn as it is, `flip` mirroring its texture coordinates.
    Image drawSource(const std::string& name, Point at, SpriteFlip flip) {
        Texture2D* texture = TextureCache::instance().addImage("packer/sources/" + name);
        EXPECT_NE(texture, nullptr);
        if (texture == nullptr) {
            return {};
        }
        // A frame covering the whole texture, neither rotated nor trimmed, lets the source image
        // take the same drawing path as a packed frame.
        RefPtr<SpriteFrame> whole = SpriteFrame::create(texture, Rect({0, 0}, texture->getContentSize()));
        return drawFrame(*whole, at, flip);
    }

    // Draws the frame as a single quad moved to `at`, with white as its colour so that the texture
    // is not tinted.
    Image drawFrame(const SpriteFrame& frame, Point at, SpriteFlip flip) {
        return frame_([&](Renderer& r) {
            const std::uint8_t white[4] = {255, 255, 255, 255};
            Quad quad =
                spriteFrameQuad(frame, AffineTransform::identity().translate(at.x, at.y), white, flip);
            r.drawQuads(frame.getTexture(), BlendMode::PremultipliedAlpha, &quad, 1);
        });
    }

    // Forwards to the fixture's frame(), whose name is hidden inside drawFrame by the parameter
    // `frame`.
    template <class Draw> Image frame_(Draw&& draw) { return frame(std::forward<Draw>(draw)); }
};

::testing::AssertionResult samePicture(const Image& a, const Image& b) {
    if (a.width != b.width || a.height != b.height) {
        return ::testing::AssertionFailure() << "sizes differ";
    }
    for (int y = 0; y < a.height; ++y) {
        for (int x = 0; x < a.width; ++x) {
            Pixel pa = pixelAt(a, x, y), pb = pixelAt(b, x, y);
            if (!near(pa, pb, 1)) {
                return ::testing::AssertionFailure()
                       << "pixel (" << x << ", " << y << ") is " << pa.r << "," << pa.g << "," << pa.b
                       << " but should be " << pb.r << "," << pb.g << "," << pb.b;
            }
        }
    }
    return ::testing::AssertionSuccess();
}

} // namespace

TEST_F(SpriteSheetTest, PackerSheetGivesTheFramesOfTheSourceImages) {
    PIM_SKIP_UNLESS_GL_DRAWS_TEXTURES();
    SpriteFrameCache::instance().addSpriteFramesWithFile("packer/packed.plist");
    // What the sheet should say about a frame. The original size is that of the upright, untrimmed
    // image: flag.png is 20 by 60 although it lies turned in the sheet.
    struct Expected {
        const char* name;
        bool rotated;
        Size original;
        Point offset;
    };
    const Expected frames[] = {
        {"flag.png", true, {20, 60}, {0, 0}},   {"bar.png", true, {12, 56}, {0, 0}},
        {"ring.png", false, {40, 40}, {2, 2}},  {"arrow.png", false, {48, 24}, {1, 0}},
        {"block.png", false, {24, 24}, {0, 0}},
    };
    for (const Expected& e : frames) {
        SCOPED_TRACE(e.name);
        SpriteFrame* frame = SpriteFrameCache::instance().spriteFrameByName(e.name);
        // Ends the whole test, not just this round, because the frame is dereferenced below.
        ASSERT_NE(frame, nullptr);
        EXPECT_EQ(frame->isRotated(), e.rotated);
        EXPECT_EQ(frame->getOriginalSize(), e.original);
        EXPECT_EQ(frame->getOffset(), e.offset);
        // Drawn upright and untrimmed, the frame is the source image, also when mirrored.
        for (SpriteFlip flip : {SpriteFlip::None, SpriteFlip::X, SpriteFlip::Y, SpriteFlip::Both}) {
            SCOPED_TRACE(static_cast<int>(flip));
            // Mirroring applies to the untrimmed picture. For ring.png, with its offset of {2, 2},
            // the trimmed part must move to the opposite side as well, or it would be shifted
            // against its mirrored source.
            EXPECT_TRUE(samePicture(drawFrame(*frame, {3, 1}, flip), drawSource(e.name, {3, 1}, flip)));
        }
    }
}

TEST_F(SpriteSheetTest, EveryFormatReadsTheSameFrames) {
    PIM_SKIP_UNLESS_GL_DRAWS_TEXTURES();
    // A sheet, the frames to compare with their sources, and the content scale to load it at.
    struct Case {
        const char* plist;
        std::vector<const char*> names;
        float contentScale;
    };
    // The same names recur across the sheets, and format3.plist comes twice so that it is also
    // read at scale 2.
    const Case cases[] = {
        {"packer/format0.plist", {"arrow.png", "ring.png", "block.png"}, 1},
        {"packer/format1.plist", {"arrow.png", "ring.png", "block.png"}, 1},
        {"packer/packed.plist", {"arrow.png", "ring.png", "flag.png", "bar.png"}, 1},
        {"packer/format3.plist",
         {"arrow.png", "pointer.png", "ring.png", "block.png", "flag.png", "bar.png"},
         1},
        {"packer/format3.plist", {"ring.png", "flag.png"}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.plist) + " at scale " + std::to_string(c.contentScale));
        // The scale has to be set before the sheet and the source images are loaded, so that both
        // are measured by it.
        initView(64, 64, c.contentScale);
        SpriteFrameCache::instance().addSpriteFramesWithFile(c.plist);
        for (const char* name : c.names) {
            SCOPED_TRACE(name);
            SpriteFrame* frame = SpriteFrameCache::instance().spriteFrameByName(name);
            ASSERT_NE(frame, nullptr);
            // pointer.png is a second name for the arrow's picture and is compared with the
            // arrow's source image.
            std::string source = std::string(name) == "pointer.png" ? "arrow.png" : name;
            EXPECT_TRUE(samePicture(drawFrame(*frame, {2, 2}, SpriteFlip::None),
                                    drawSource(source, {2, 2}, SpriteFlip::None)));
        }
        // Without this clean-up a frame or texture from the previous case could answer for the
        // next one: arrow.png is in several sheets, and format3.plist must be loaded anew for
        // scale 2. The pool is drained last to let go of objects that only it still holds.
        SpriteFrameCache::instance().removeSpriteFrames();
        TextureCache::instance().removeAllTextures();
        AutoreleasePool::instance().drain();
    }
}

TEST_F(SpriteSheetTest, SheetDecodedAheadHasEveryFrameAtOnceAndDrawsTheSamePictures) {
    SpriteFrameCache& cache = SpriteFrameCache::instance();
    cache.addSpriteFramesWithFile("packer/packed.plist");
    std::vector<std::string> names = {"flag.png", "bar.png", "ring.png", "arrow.png", "block.png"};
    std::vector<Image> pictures;
    for (const std::string& name : names) {
        // Drawn from a sheet loaded the ordinary way, as the standard for the second load;
        // pictures[i] belongs to names[i].
        pictures.push_back(drawFrame(*cache.spriteFrameByName(name), {3, 1}, SpriteFlip::None));
    }
    // Empties both caches, so that the load below really has to decode the texture again.
    cache.removeSpriteFrames();
    TextureCache::instance().removeAllTextures();
    AutoreleasePool::instance().drain();

    cache.addSpriteFramesWithFile("packer/packed.plist", TextureLoading::DecodedAhead);
    // Kept to check at the end that adding the sheet again leaves the number of frames unchanged.
    std::size_t count = cache.count();
    // One upload for five frames, since they all share the sheet's texture.
    EXPECT_EQ(TextureCache::instance().countUploadsPending(), 1u);
    // Every frame is there by name while the texture's pixels are still on their way.
    for (const std::string& name : names) {
        SpriteFrame* frame = cache.spriteFrameByName(name);
        ASSERT_NE(frame, nullptr) << name;
        // Looking a frame up must not finish the upload; only the drawing further down needs the
        // pixels.
        EXPECT_TRUE(frame->getTexture()->isUploadPending()) << name;
    }
    for (std::size_t i = 0; i < names.size(); ++i) {
        SCOPED_TRACE(names[i]);
        EXPECT_TRUE(samePicture(drawFrame(*cache.spriteFrameByName(names[i]), {3, 1}, SpriteFlip::None),
                                pictures[i]));
    }
    // Drawing has completed the one pending upload.
    EXPECT_EQ(TextureCache::instance().countUploadsPending(), 0u);
    // Adding it again, either way, changes nothing; nor does decoding its texture ahead now.
    cache.prefetchTexture("packer/packed.plist");
    cache.addSpriteFramesWithFile("packer/packed.plist");
    EXPECT_EQ(cache.count(), count);
}

TEST_F(SpriteSheetTest, TexturePrefetchedBeforeTheSheetIsAddedDrawsAsWithout) {
    SpriteFrameCache& cache = SpriteFrameCache::instance();
    cache.addSpriteFramesWithFile("packer/format3.plist");
    // The picture without any prefetch, as the standard for the one below.
    Image direct = drawFrame(*cache.spriteFrameByName("flag.png"), {2, 2}, SpriteFlip::None);
    cache.removeSpriteFrames();
    TextureCache::instance().removeAllTextures();
    AutoreleasePool::instance().drain();

    // Missing and damaged sheets start nothing.
    cache.prefetchTexture("packer/absent.plist");
    cache.prefetchTexture("damaged.png");
    // Starts on the texture of a sheet that has not been added yet; the sheet's frames come only
    // with the add below.
    cache.prefetchTexture("packer/format3.plist");
    EXPECT_EQ(cache.count(), 0u) << "a prefetch adds no frames";
    cache.addSpriteFramesWithFile("packer/format3.plist");
    // Adding the sheet must work with the texture already under way and give the same picture as a
    // direct load.
    EXPECT_TRUE(
        samePicture(drawFrame(*cache.spriteFrameByName("flag.png"), {2, 2}, SpriteFlip::None), direct));
}

TEST_F(SpriteSheetTest, RemovingASheetRemovesOnlyItsFrames) {
    SpriteFrameCache& cache = SpriteFrameCache::instance();
    cache.addSpriteFramesWithFile("packer/format0.plist");
    cache.addSpriteFramesWithFile("packer/packed.plist"); // replaces arrow, ring and block, adds flag and bar
    cache.addSpriteFramesWithFile("packer/format0.plist"); // already added: ignored
    // This is the frame from packed.plist, which took the place of the one from format0.plist.
    SpriteFrame* arrow = cache.spriteFrameByName("arrow.png");
    // A frame belongs to the sheet that supplied it last, so removing format0.plist must leave the
    // arrow alone. This also depends on the third add being ignored: had it been read again, the
    // arrow would belong to format0.plist and go with it.
    cache.removeSpriteFramesFromFile("packer/format0.plist");
    EXPECT_EQ(cache.spriteFrameByName("arrow.png"), arrow);
    cache.removeSpriteFramesFromFile("packer/packed.plist");
    // The lookups below miss on purpose, so messages under the Error level are held back. The
    // threshold is global and is set to Debug again afterwards.
    setLogThreshold(LogPriority::Error);
    for (const char* name : {"arrow.png", "flag.png", "block.png"}) {
        EXPECT_EQ(cache.spriteFrameByName(name), nullptr) << name;
    }
    setLogThreshold(LogPriority::Debug);
    cache.addSpriteFramesWithFile("packer/packed.plist"); // can come back after removal
    EXPECT_NE(cache.spriteFrameByName("flag.png"), nullptr);
}

TEST_F(SpriteSheetTest, MissingFramesAndBadSheetsAreLoggedNotFatal) {
    std::vector<std::string> errors;
    // The sink holds a reference to `errors`, so it has to be replaced before that vector goes out
    // of scope. The message is only a view, hence the copy into a string.
    setLogSink([&](LogPriority priority, std::string_view, std::string_view message) {
        if (priority >= LogPriority::Warn) {
            errors.emplace_back(message);
        }
    });
    SpriteFrameCache& cache = SpriteFrameCache::instance();
    cache.addSpriteFramesWithFile("packer/absent.plist");
    cache.addSpriteFramesWithFile("damaged.png");
    // A sheet whose texture is not there adds no frames.
    testsupport::ScratchDirectory dir;
    const std::string orphan = (dir / "orphan.plist").string();
    {
        // The inner block closes the stream, which puts the text on disk before the cache reads
        // it.
        std::ofstream out(orphan);
        // A well-formed sheet with one frame, a.png, naming a texture that is never written.
        out << "<plist><dict><key>frames</key><dict><key>a.png</key><dict><key>frame</key>"
               "<string>{{0,0},{4,4}}</string></dict></dict><key>metadata</key><dict><key>format</key>"
               "<integer>2</integer><key>textureFileName</key><string>orphan-texture.png</string></dict></"
               "dict>"
               "</plist>";
    }
    cache.addSpriteFramesWithFile(orphan);
    EXPECT_EQ(cache.count(), 0u);
    EXPECT_EQ(cache.spriteFrameByName("nothing.png"), nullptr);
    // The first miss has been logged by now, so the second lookup must leave this number as it is.
    std::size_t logged = errors.size();
    EXPECT_EQ(cache.spriteFrameByName("nothing.png"), nullptr);
    EXPECT_EQ(errors.size(), logged) << "a missing frame is reported once";
    setLogSink({});
    // True if at least one collected message contains the text; the exact wording is left open.
    auto mentions = [&](const char* what) {
        for (const std::string& e : errors) {
            if (e.find(what) != std::string::npos) {
                return true;
            }
        }
        return false;
    };
    EXPECT_TRUE(mentions("absent.plist"));
    EXPECT_TRUE(mentions("damaged.png"));
    EXPECT_TRUE(mentions("orphan-texture.png"));
    EXPECT_TRUE(mentions("nothing.png"));
}

TEST_F(SpriteSheetTest, AFrameOutsideItsTextureIsRefusedAndTheOthersKept) {
    std::vector<std::string> errors;
    setLogSink([&](LogPriority priority, std::string_view, std::string_view message) {
        if (priority >= LogPriority::Warn) {
            errors.emplace_back(message);
        }
    });
    // The texture is 94 x 58 pixels.
    struct Case {
        const char* name;
        // Written as {{x,y},{width,height}}. Touching the edge is allowed: corner.png ends at 90 +
        // 4 = 94 and 50 + 8 = 58. wide.png ends at 80 + 20 = 100 and is refused.
        const char* frame;
        // A rotated frame gives its upright size and occupies the texture with the sides swapped:
        // 58 by 94 covers 94 by 58 and fits, whereas 94 by 58 would need a height of 94 where
        // there are only 58.
        bool rotated;
        // The rectangle is quoted as it was parsed, not as it was written: 1e39 is beyond the
        // range of a float and appears as inf.
        const char* refusal; // empty: the frame is kept
    } cases[] = {
        {"whole.png", "{{0,0},{94,58}}", false, ""},
        {"corner.png", "{{90,50},{4,8}}", false, ""},
        {"rotated.png", "{{0,0},{58,94}}", true, ""},
        {"wide.png", "{{80,0},{20,10}}", false,
         "its rectangle {{80,0},{20,10}} lies outside its 94x58 texture"},
        {"below.png", "{{0,-1},{4,4}}", false, "its rectangle {{0,-1},{4,4}} lies outside its 94x58 texture"},
        {"turned.png", "{{0,0},{94,58}}", true,
         "its rectangle {{0,0},{94,58}} (rotated) lies outside its 94x58 texture"},
        {"huge.png", "{{0,0},{1e39,4}}", false,
         "its rectangle {{0,0},{inf,4}} lies outside its 94x58 texture"},
    };
    testsupport::ScratchDirectory dir;
    const std::string plist = (dir / "outside.plist").string();
    {
        std::ofstream out(plist);
        out << "<plist><dict><key>frames</key><dict>";
        for (const Case& c : cases) {
            // The plist states a boolean as an empty element, <true/> or <false/>, so the value
            // becomes the tag's name.
            out << "<key>" << c.name << "</key><dict><key>frame</key><string>" << c.frame
                << "</string><key>rotated</key><" << (c.rotated ? "true" : "false") << "/></dict>";
        }
        // The sheet lies in the scratch directory but its texture among the fixtures, so the
        // texture is named by its full path.
        out << "</dict><key>metadata</key><dict><key>format</key><integer>2</integer>"
            << "<key>textureFileName</key><string>" << FileUtils::instance().fullPathFor("packer/packed.png")
            << "</string></dict></dict></plist>";
    }
    SpriteFrameCache& cache = SpriteFrameCache::instance();
    // Refusing some frames does not make the sheet fail as a whole.
    EXPECT_TRUE(cache.addSpriteFramesWithFile(plist));
    setLogSink({});
    std::size_t refused = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (*c.refusal == '\0') {
            EXPECT_NE(cache.spriteFrameByName(c.name), nullptr);
            continue;
        }
        ++refused;
        // The complete line must match, including the sheet's path and the frame's name, so a
        // change of wording in the cache has to be repeated here.
        std::string line = "sprite sheet " + plist + ": frame " + c.name + " is refused: " + c.refusal;
        EXPECT_NE(std::find(errors.begin(), errors.end(), line), errors.end()) << errors.size() << " lines";
    }
    // Each refused frame is named once, and nothing else is said.
    EXPECT_EQ(errors.size(), refused);
}
