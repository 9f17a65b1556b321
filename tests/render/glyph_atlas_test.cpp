// Labels whose text changes draw from the glyph atlas of their font and size: the picture must be
// the one the label's own texture shows, and a label counting through its values must send GL
// nothing once it has shown its glyphs.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "FrameTestSupport.h"
#include "SceneTestSupport.h"
#include "engine/base/FileUtils.h"
#include "engine/render/GlyphAtlas.h"
#include "engine/render/RenderOptions.h"
#include "engine/render/TextRasterizer.h"
#include "engine/scene/Label.h"

using namespace engine;
using namespace rendertest;
using frametest::differingPixels;

namespace {

constexpr const char* kFont = "fonts/Mplus1-subset.otf";
/// At this size the test font's digits meet: some touch, some overlap.
constexpr float kMeetingSize = 21;

/// "MM:SS.ss" values in which every pair of digits stands at each place a clock gives it: every
/// hundredths pair, every seconds and minutes pair up to 59.
std::vector<std::string> clockValues() {
    std::vector<std::string> values;
    for (int i = 0; i < 100; ++i) {
        char text[16];
        std::snprintf(text, sizeof text, "%02d:%02d.%02d", (i * 37) % 60, i % 60, i);
        values.emplace_back(text);
    }
    return values;
}

class GlyphAtlasTest : public SceneFixture {
protected:
    void TearDown() override {
        RenderOptions::current() = RenderOptions();
        SceneFixture::TearDown();
    }

    /// The label's picture from a texture of its own, as a label whose text never changed has it.
    Image drawnWhole(Label* label) {
        std::string text = label->getString();
        RenderOptions::current().labelsFromGlyphAtlas = false;
        label->setString("");
        label->setString(text);
        EXPECT_FALSE(label->isDrawnFromGlyphs());
        Image whole = step(1);
        RenderOptions::current().labelsFromGlyphAtlas = true;
        return whole;
    }
};

} // namespace

TEST_F(GlyphAtlasTest, TheFixturesDigitsMeetSoTheClockBelowDrawsWhereGlyphsTouchAndOverlap) {
    TextStyle style;
    style.fontPath = FileUtils::instance().fullPathFor(kFont);
    style.pixelSize = kMeetingSize;
    int touching = 0, overlapping = 0;
    for (const std::string& text : clockValues()) {
        std::optional<TextLayout> layout = TextRasterizer::layOut(text, style);
        ASSERT_TRUE(layout);
        for (std::size_t i = 0; i + 1 < layout->glyphs.size(); ++i) {
            const TextLayout::Glyph& a = layout->glyphs[i];
            int gap = layout->glyphs[i + 1].x - (a.x + a.bitmap->width);
            touching += gap == 0 ? 1 : 0;
            overlapping += gap < 0 ? 1 : 0;
        }
    }
    EXPECT_GT(touching, 50);
    EXPECT_GT(overlapping, 10);
}

TEST_F(GlyphAtlasTest, AClockCountingThroughEveryPairOfDigitsUploadsOnlyOnItsFirstChangeAndLooksTheSame) {
    const struct {
        float contentScale;
        Point at;         // off the pixel grid by halves and quarters
        float nodeScale;  // scaled up, samples fall everywhere between the texels where glyphs meet
    } cases[] = {{1, {80, 40}, 1}, {1, {80.5f, 39.5f}, 1}, {2, {80.25f, 40.75f}, 1}, {1, {80.3f, 40.1f}, 1.7f}};
    std::vector<std::string> values = clockValues();
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "content scale " << c.contentScale << " at " << c.at.x << ","
                                        << c.at.y << " scaled " << c.nodeScale);
        GlyphAtlas::removeAll(); // each case starts from a new atlas
        initScene(160, 80, c.contentScale);
        Scene* scene = runScene();
        Label* clock = Label::create("88:88.88", kFont, kMeetingSize / c.contentScale);
        clock->setColor({250, 220, 90});
        clock->setPosition(c.at);
        clock->setScale(c.nodeScale);
        scene->addChild(clock);
        step(1);
        std::size_t entries = 0;
        for (std::size_t i = 0; i < values.size(); ++i) {
            SCOPED_TRACE(values[i]);
            clock->setString(values[i]);
            Image drawn = step(1);
            ASSERT_TRUE(clock->isDrawnFromGlyphs());
            GlyphAtlas* atlas = GlyphAtlas::forFont(FileUtils::instance().fullPathFor(kFont), kMeetingSize);
            if (i == 0) {
                entries = atlas->countEntries();
            } else {
                EXPECT_EQ(renderer->lastFrameStats().textureUploads, 0u);
                EXPECT_EQ(atlas->countEntries(), entries);
            }
            ASSERT_EQ(differingPixels(drawn, drawnWhole(clock)), 0u);
        }
    }
}

TEST_F(GlyphAtlasTest, GlyphsAtThePicturesEdgesAndCutByItsBoxLookTheSame) {
    // Glyphs that start at the picture's first column, run past a box narrower and lower than the
    // text, and wrapped lines whose glyphs share columns: the sampler repeats the picture's edge.
    const struct {
        const char* before;
        const char* after;
        Size box;
        TextAlignment alignment;
    } cases[] = {
        {"10", "47", {}, TextAlignment::Center},
        {"12:34.56", "78:90.12", {40, 14}, TextAlignment::Center},
        {"12:34.56", "98:76.54", {30, 0}, TextAlignment::Right},
        {"1.1 7.7", "4.4 1.1", {20, 0}, TextAlignment::Left},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.after);
        Scene* scene = runScene();
        Label* label = Label::create(c.before, kFont, kMeetingSize, c.box, c.alignment);
        label->setPosition(80.5f, 80.25f);
        label->setScale(2.3f);
        scene->addChild(label);
        label->setString(c.after);
        Image drawn = step(1);
        ASSERT_TRUE(label->isDrawnFromGlyphs());
        EXPECT_EQ(differingPixels(drawn, drawnWhole(label)), 0u);
    }
}
