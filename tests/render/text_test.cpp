/*
 * Tests the way from bytes to visible text: UTF-8 decoding, rasterizing with a font, and a label
 * whose font is missing. The rasterizer tests examine the returned pixel buffer directly, either
 * through inkOf, which finds where the glyphs lie, or by comparing whole buffers, so they draw
 * nothing on a screen.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "RenderTestSupport.h"
#include "ScratchDirectory.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Log.h"
#include "engine/base/Utf8.h"
#include "engine/render/TextRasterizer.h"
#include "engine/scene/Label.h"

using namespace engine;
using namespace rendertest;

namespace {

const std::string font = std::string(PIM_RENDER_FIXTURES) + "/fonts/Mplus1-subset.otf";

// An empty box lets the image take the size of its text. A width with a height of 0, such as {50,
// 0}, wraps at that width and lets the height follow the lines.
TextStyle style(float size, Size box = {}, TextAlignment h = TextAlignment::Left,
                VerticalTextAlignment v = VerticalTextAlignment::Top) {
    return {font, size, box, h, v};
}

/// The ink's bounding columns and rows: {minX, maxX, minY, maxY}, or all -1 when there is none.
struct Ink {
    int minX = -1, maxX = -1, minY = -1, maxY = -1;
};
// Rows are scanned from the top, so the first row with ink is minY and the latest one maxY, while
// the columns need comparing in every row.
Ink inkOf(const Image& image) {
    Ink ink;
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            // Alpha is the last of a pixel's four bytes: in an image 120 wide, the pixel at x 2, y
            // 1 has it at (120 + 2) * 4 + 3 = 491. The threshold of 64 leaves out the faint edges
            // of smoothed glyphs.
            if (image.rgba[(static_cast<std::size_t>(y) * image.width + x) * 4 + 3] > 64) {
                if (ink.minX < 0 || x < ink.minX)
                    ink.minX = x;
                if (x > ink.maxX)
                    ink.maxX = x;
                if (ink.minY < 0)
                    ink.minY = y;
                ink.maxY = y;
            }
        }
    }
    return ink;
}

} // namespace

TEST(Utf8Test, DecodesAndReplacesBadSequences) {
    struct Case {
        std::string bytes;
        std::u32string expected;
    };
    // A broken sequence gives one U+FFFD for each of its bytes here, and decoding goes on with the
    // next byte. The literal with \xff is split because the b would otherwise be read as another
    // hex digit.
    const Case cases[] = {
        {"A1", U"A1"},
        {"12.35\xe7\xa7\x92", U"12.35秒"},
        {"\xf0\x9f\x98\x80", U"\U0001F600"},
        {"a\xe7\xa7", U"a\uFFFD\uFFFD"},         // cut short
        {"\xc0\xaf", U"\uFFFD\uFFFD"},           // overlong
        {"\xed\xa0\x80", U"\uFFFD\uFFFD\uFFFD"}, // surrogate
        {"\xff"
         "b",
         U"\uFFFDb"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(decodeUtf8(c.bytes), c.expected) << c.bytes;
    }
}

TEST(TextRasterizerTest, AlignsInsideTheBox) {
    struct Case {
        TextAlignment h;
        VerticalTextAlignment v;
        // Which edges the ink should lie close to; centred text is near none of them.
        bool inkNearLeft, inkNearRight, inkNearTop, inkNearBottom;
    };
    const Case cases[] = {
        {TextAlignment::Left, VerticalTextAlignment::Top, true, false, true, false},
        {TextAlignment::Right, VerticalTextAlignment::Bottom, false, true, false, true},
        {TextAlignment::Center, VerticalTextAlignment::Center, false, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.h) * 10 + static_cast<int>(c.v));
        auto image = TextRasterizer::rasterize("Hi", style(20, {120, 80}, c.h, c.v));
        ASSERT_TRUE(image);
        ASSERT_EQ(image->width, 120);
        ASSERT_EQ(image->height, 80);
        Ink ink = inkOf(*image);
        // Rules out an image without ink, whose minX of -1 would count as near the left edge
        // below.
        ASSERT_GE(ink.minX, 0);
        EXPECT_EQ(ink.minX < 10, c.inkNearLeft) << ink.minX;
        EXPECT_EQ(ink.maxX > 110, c.inkNearRight) << ink.maxX;
        EXPECT_EQ(ink.minY < 12, c.inkNearTop) << ink.minY;
        EXPECT_EQ(ink.maxY > 68, c.inkNearBottom) << ink.maxY;
        if (c.h == TextAlignment::Center) {
            // The ink's middle may miss the box's centre at {60, 40} by a little, more so
            // vertically, because glyphs do not fill their line evenly.
            EXPECT_LE(std::abs((ink.minX + ink.maxX) / 2 - 60), 3);
            EXPECT_LE(std::abs((ink.minY + ink.maxY) / 2 - 40), 6);
        }
    }
}

TEST(TextRasterizerTest, UnsizedTextFitsItsLinesAndWrapsInAGivenWidth) {
    auto one = TextRasterizer::rasterize("best 83.47", style(16));
    auto two = TextRasterizer::rasterize("best\n83.47", style(16));
    auto wrapped = TextRasterizer::rasterize("best 83.47", style(16, {50, 0}));
    ASSERT_TRUE(one && two && wrapped);
    EXPECT_GT(one->width, two->width);
    // The height depends on the number of lines, not on which glyphs they contain.
    EXPECT_EQ(two->height, 2 * one->height);
    EXPECT_EQ(wrapped->width, 50);
    EXPECT_EQ(wrapped->height, two->height);
    // The second line is the last word, laid out from the left edge as if it stood alone.
    auto secondWord = TextRasterizer::rasterize("83.47", style(16, {50, 0}));
    ASSERT_TRUE(secondWord);
    // Both images are 50 wide and their rows follow one another in memory, so the bytes of one
    // line are exactly half of the wrapped image, and the second line starts at that offset.
    std::size_t lineBytes = secondWord->rgba.size();
    ASSERT_EQ(wrapped->rgba.size(), 2 * lineBytes);
    EXPECT_TRUE(std::equal(secondWord->rgba.begin(), secondWord->rgba.end(),
                           wrapped->rgba.begin() + static_cast<std::ptrdiff_t>(lineBytes)));
    // Kanji break between any two characters.
    auto kanji = TextRasterizer::rasterize("今回結果", style(16, {40, 0}));
    ASSERT_TRUE(kanji);
    EXPECT_EQ(kanji->height, two->height);
    // Empty text still succeeds, with an image of no width; a missing font, by contrast, gives no
    // image at all.
    auto empty = TextRasterizer::rasterize("", style(16));
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty->width, 0);
}

TEST(TextRasterizerTest, KanjiHasItsOwnGlyph) {
    // 秒 is in the font; あ is not and shows the font's missing-glyph box.
    auto byou = TextRasterizer::rasterize("秒", style(24));
    auto missing = TextRasterizer::rasterize("あ", style(24));
    ASSERT_TRUE(byou && missing);
    EXPECT_GT(inkOf(*byou).maxX, 0);
    // Were 秒 missing too, both would show the same box and the buffers would be equal.
    EXPECT_NE(byou->rgba, missing->rgba);
}

TEST(TextRasterizerTest, MissingFontGivesNothing) {
    TextStyle bad = style(16);
    // A file that is there but is no font; the second path below names a file that was never
    // created.
    bad.fontPath = std::string(PIM_RENDER_FIXTURES) + "/damaged.png";
    EXPECT_FALSE(TextRasterizer::rasterize("x", bad));
    testsupport::ScratchDirectory dir;
    bad.fontPath = (dir / "font.ttf").string();
    EXPECT_FALSE(TextRasterizer::rasterize("x", bad));
}

TEST(LabelTest, MissingFontIsLoggedAndTheLabelShowsNothing) {
    std::string errors;
    // Collects messages of every priority. The sink refers to a local string and is therefore
    // replaced right after the label is made.
    setLogSink([&](LogPriority, std::string_view, std::string_view message) { errors.append(message); });
    Label* label = Label::create("12.35秒", "fonts/absent.ttf", 16, {100, 20});
    setLogSink({});
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getTexture(), nullptr);
    // The label keeps the size it was given even with no texture to show, so layout around it does
    // not change.
    EXPECT_EQ(label->getContentSize(), Size(100, 20));
    EXPECT_NE(errors.find("fonts/absent.ttf"), std::string::npos) << errors;
    // No fixture cleans up after this test, so it releases the label from the pool itself.
    AutoreleasePool::instance().drain();
}
