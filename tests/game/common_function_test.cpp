/*
 * Checks the game's shared helpers by comparing their results with worked numbers: window scaling,
 * the score clock, sound wrappers, frame animations, random draws, shuffling and angles. The
 * helpers read process-wide engine state, so a test first sets the platform, window, sound backend
 * or frame cache, then calls the helper, and the fixture puts the backend and platform back
 * afterwards. The random tests also depend on the C library's generator and on whether it has been
 * seeded yet in this process. The frame tests build on the same fixture and add five small sprite
 * frames, which they compare by pointer.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <optional>

#include "StoreFixture.h"
#include "engine/actions/Animate.h"
#include "engine/actions/Animation.h"
#include "engine/audio/AudioEngine.h"
#include "engine/audio/RecordingBackend.h"
#include "engine/base/Array.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/FileUtils.h"
#include "engine/base/String.h"
#include "engine/director/Application.h"
#include "engine/director/Director.h"
#include "engine/scene/MenuItemSprite.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrameCache.h"
#include "kit/CommonFunction.h"
#include "save/PrivateUserDefault.h"

using namespace game;

namespace {

// The smallest application that can be instantiated: the three callbacks have to be overridden,
// and the tests here never run it. The fixture holds one so that an application object exists for
// the length of a test.
class TestApplication : public engine::Application {
public:
    bool applicationDidFinishLaunching() override { return true; }
    void applicationDidEnterBackground() override {}
    void applicationWillEnterForeground() override {}
};

// Sets the shared state that the scale helpers are measured against. The platform override is
// static and outlasts the call, so TearDown has to clear it. Setting the content scale factor to 1
// keeps a value left by earlier code out of the expected numbers.
void useWindow(engine::TargetPlatform platform, float width, float height) {
    engine::Application::setTargetPlatformOverride(platform);
    engine::Director::instance().setContentScaleFactor(1);
    engine::Director::instance().setFrameSize(engine::Size(width, height));
}

// Gives each test a recording sound output and a resource folder of its own inside the store
// fixture's directory. The base SetUp runs first because directory_ is used here, and the base
// TearDown runs last for the same reason.
class CommonFunctionTest : public StoreFixture {
protected:
    void SetUp() override {
        StoreFixture::SetUp();
        auto backend = std::make_unique<engine::RecordingBackend>();
        // The raw pointer has to be taken before the move, since the engine owns the backend
        // afterwards and the local variable is then empty.
        audio_ = backend.get();
        engine::AudioEngine::instance().setBackend(std::move(backend));
        // Sound files the engine can find; the recording output never decodes them.
        std::filesystem::create_directories(directory_ / "assets");
        // One byte is enough, because the files need to exist and be found, not to be played.
        for (const char* name : {"SE_Enter.mp3", "BGM_Title.mp3"}) {
            std::ofstream(directory_ / "assets" / name) << "x";
        }
        engine::FileUtils::instance().setResourceRoot((directory_ / "assets").string());
    }
    void TearDown() override {
        // The engine lets go of the recorder here, so audio_ must not be used after this line.
        engine::AudioEngine::instance().setBackend(nullptr);
        // Objects made by the create calls are released now rather than at some later drain inside
        // another test.
        engine::AutoreleasePool::instance().drain();
        // An empty override returns the process to its own platform, so the last window of a test
        // does not decide the platform of the next one.
        engine::Application::setTargetPlatformOverride(std::nullopt);
        StoreFixture::TearDown();
    }

    TestApplication application_;
    // Not owned: it points into the backend held by the audio engine and is valid between SetUp
    // and TearDown.
    engine::RecordingBackend* audio_ = nullptr;
};

// The rows follow one pattern. Scale is the smaller of width and height over the design size, and
// fill is width over design width. On a 768 by 1024 iPad with a 640 by 960 design, the ratios are
// 1.2 and 1.0667, so scale is 1.0667 and fill is 1.2. The adjusted rates are twice those values
// except on the iPhone rows, whose design size is half as large, and ten on scale is ten times the
// adjusted rate.
TEST_F(CommonFunctionTest, ScaleFactorsMatchTheWorkedValues) {
    struct Case {
        engine::TargetPlatform platform;
        float w, h;
        float scale, adjust, fill, adjustFill, tenOnScale, adHeight;
        bool portrait;
    } cases[] = {
        {engine::TargetPlatform::Android, 720, 1280, 1.125f, 2.25f, 1.125f, 2.25f, 22.5f, 100, true},
        {engine::TargetPlatform::Android, 480, 800, 0.75f, 1.5f, 0.75f, 1.5f, 15, 100, true},
        {engine::TargetPlatform::Android, 640, 960, 1, 2, 1, 2, 20, 100, true},
        {engine::TargetPlatform::IPad, 768, 1024, 1.0666667f, 2.1333334f, 1.2f, 2.4f, 21.333334f, 100, true},
        {engine::TargetPlatform::Android, 1280, 720, 1.125f, 2.25f, 1.3333334f, 2.6666667f, 22.5f, 100, false},
        {engine::TargetPlatform::IPhone, 320, 480, 1, 1, 1, 1, 10, 50, true},
        {engine::TargetPlatform::IPhone, 480, 320, 1, 1, 1, 1, 10, 50, false},
        // A square window counts as landscape: 960 × 640 design size.
        {engine::TargetPlatform::Android, 960, 960, 1, 2, 1, 2, 20, 100, false},
    };
    for (const Case& c : cases) {
        useWindow(c.platform, c.w, c.h);
        // Names the window in a failure message, as the expectations below are shared by the whole
        // table.
        SCOPED_TRACE(::testing::Message() << c.w << "x" << c.h);
        EXPECT_FLOAT_EQ(CommonFunction::getScaleRate(), c.scale);
        EXPECT_FLOAT_EQ(CommonFunction::getAdjustRate(), c.adjust);
        EXPECT_FLOAT_EQ(CommonFunction::getScaleRateFill(), c.fill);
        EXPECT_FLOAT_EQ(CommonFunction::getAdjustRateFill(), c.adjustFill);
        EXPECT_FLOAT_EQ(CommonFunction::getValueOnScale(10), c.tenOnScale);
        EXPECT_EQ(CommonFunction::getAdHeight(), c.adHeight);
        EXPECT_EQ(CommonFunction::isOrientationPortrait(), c.portrait);
    }
}

// Hundredths are cut, not rounded: 123.456 gives 45. Seconds are padded to two digits but may grow
// longer. For 1e12 the seconds stop at the largest int, and the 47 agrees with hundredths that
// stop there too, as 2147483647 modulo 100 is 47.
TEST_F(CommonFunctionTest, TheScoreClockShowsSecondsAndHundredths) {
    struct Case {
        float seconds;
        const char* text;
    } cases[] = {{0, "00:00"}, {12.5f, "12:50"}, {123.456f, "123:45"}, {5.05f, "05:05"}, {1e12f, "2147483647:47"}};
    for (const Case& c : cases) {
        // The streamed value identifies the failing row, since the texts alone do not show the
        // input.
        EXPECT_EQ(CommonFunction::getFormatTimerString(c.seconds)->getString(), c.text) << c.seconds;
    }
}

TEST_F(CommonFunctionTest, TheReleaseDateIsLocalMidnightOfTheNinthOfJune2013) {
    std::time_t release = CommonFunction::getEntryReleaseDate();
    std::tm local{};
    // The conversion uses the local time zone, so the expected midnight holds wherever the test
    // runs. In the result years count from 1900 and months from 0, so 113 and 5 mean June 2013.
    localtime_r(&release, &local);
    EXPECT_EQ(local.tm_year, 113);
    EXPECT_EQ(local.tm_mon, 5);
    EXPECT_EQ(local.tm_mday, 9);
    EXPECT_EQ(local.tm_hour, 0);
    EXPECT_EQ(local.tm_min, 0);
}

// The setting stops new sounds from starting but does not silence what already plays. The music is
// therefore started while sound is on, and the same music must still be playing after the muted
// calls.
TEST_F(CommonFunctionTest, PlayWrappersHonourTheSoundSetting) {
    // Nothing saved: sound is on.
    EXPECT_NE(CommonFunction::myEffectPlayWithFile("SE_Enter.mp3"), 0u);
    CommonFunction::myBackgroundMusicPlayWithFile("BGM_Title.mp3", true);
    PrivateUserDefault::setSound(false);
    // Forgets the sounds started above, so that the empty list further down speaks for the muted
    // calls alone.
    audio_->clear();
    // An id of 0 tells the caller that no effect was started.
    EXPECT_EQ(CommonFunction::myEffectPlayWithFile("SE_Enter.mp3"), 0u);
    EXPECT_EQ(CommonFunction::myEffectPlayWithFile("SE_Enter.mp3", true), 0u);
    CommonFunction::myBackgroundMusicPlayWithFile("BGM_Title.mp3");
    EXPECT_TRUE(audio_->events().empty()); // nothing started, nothing stopped
    EXPECT_TRUE(engine::AudioEngine::instance().isBackgroundMusicPlaying());
    // The pass-through wrappers work whatever the setting.
    CommonFunction::stopEffect(0);
    CommonFunction::stopBackPlayMusic();
    CommonFunction::stopAllMyEffects();
    EXPECT_EQ(audio_->eventsOf(engine::AudioEventKind::StopMusic).size(), 1u);
    EXPECT_EQ(audio_->eventsOf(engine::AudioEventKind::StopAllEffects).size(), 1u);
    EXPECT_FALSE(engine::AudioEngine::instance().isBackgroundMusicPlaying());
}

// Adds the frames main_bomb_1.png to main_bomb_5.png to the shared cache. Names count from 1 and
// frames_ from 0, so main_bomb_5.png is frames_[4].
class FrameAnimations : public CommonFunctionTest {
protected:
    void SetUp() override {
        CommonFunctionTest::SetUp();
        for (int i = 1; i <= 5; ++i) {
            std::string name = "main_bomb_" + std::to_string(i) + ".png";
            // The frames have no texture, which is enough here because the tests compare which
            // frame is shown and not its pixels.
            engine::SpriteFrameCache::instance().addSpriteFrame(
                engine::SpriteFrame::create(nullptr, engine::Rect(0, 0, 8, 8)), name);
            frames_.push_back(engine::SpriteFrameCache::instance().spriteFrameByName(name));
        }
    }
    void TearDown() override {
        // The cache is shared by the whole process, so the frames are taken out before the next
        // test can find them by name.
        engine::SpriteFrameCache::instance().removeSpriteFrames();
        CommonFunctionTest::TearDown();
    }
    // Lists the frames of an animation in playing order as plain pointers, so that a comparison
    // with frames_ checks both identity and order.
    std::vector<engine::SpriteFrame*> shown(engine::Animate* animate) {
        std::vector<engine::SpriteFrame*> result;
        for (const auto& frame : animate->getAnimation()->getFrames()) {
            result.push_back(frame.get());
        }
        return result;
    }
    // Borrowed from the cache, and not to be followed once TearDown has emptied it.
    std::vector<engine::SpriteFrame*> frames_;
};

TEST_F(FrameAnimations, CountUpDownOrOnceAndKeepTheLastFrame) {
    // Equal first and last numbers give one frame, not none. The duration is the number of frames
    // times the delay: 1 times 0.2 here, and 4 times 0.1 for the run from 1 to 4 below.
    engine::Animate* single = CommonFunction::createFrameAnimate("main_bomb_%d.png", 5, 5, 0.2f);
    EXPECT_EQ(shown(single), std::vector<engine::SpriteFrame*>({frames_[4]}));
    EXPECT_NEAR(single->getDuration(), 0.2, 1e-6);
    EXPECT_FALSE(single->getAnimation()->getRestoreOriginalFrame());
    engine::Animate* up = CommonFunction::createFrameAnimate("main_bomb_%d.png", 1, 4, 0.1f);
    EXPECT_EQ(shown(up), std::vector<engine::SpriteFrame*>({frames_[0], frames_[1], frames_[2], frames_[3]}));
    EXPECT_NEAR(up->getDuration(), 0.4, 1e-6);
    // A first number above the last one counts down, so 3 to 1 plays frames 3, 2 and 1.
    engine::Animate* down = CommonFunction::createFrameAnimate("main_bomb_%d.png", 3, 1, 0.1f);
    EXPECT_EQ(shown(down), std::vector<engine::SpriteFrame*>({frames_[2], frames_[1], frames_[0]}));

    // With a list of names the order is the list's own; the numbers in the names play no part.
    engine::Array* names = engine::Array::create();
    names->addObject(engine::String::create("main_bomb_2.png"));
    names->addObject(engine::String::create("main_bomb_1.png"));
    EXPECT_EQ(shown(CommonFunction::createFrameAnimate(names, 0.5f)),
              std::vector<engine::SpriteFrame*>({frames_[1], frames_[0]}));
}

// A result is the low end plus the draw times the width over 2^31, cut down. For -3 to 3 the width
// is 7: 1598855263 over 2^31 is about 0.7445, times 7 is 5.21, and -3 plus 5 gives 2.
TEST_F(CommonFunctionTest, RandomNumbersScaleEachDrawOntoTheRangeAndSeedOnlyOnce) {
    EXPECT_EQ(CommonFunction::getRandInt(7, 7), 7); // seeds
    // After srand48(42) the C library's generator draws 1598855263, 735945821, 238553827 (of 2^31);
    // each is scaled onto the range's width and cut toward zero. A reseed from the clock would change
    // them all.
    struct Case {
        int low, high;
        int drawn[3];
    } cases[] = {
        {0, 1000, {745, 343, 111}},
        {-3, 3, {2, -1, -3}},
        {1, 1, {1, 1, 1}},
        // 2^32 values, each draw twice over from the lowest: the width does not overflow.
        {-2147483647 - 1, 2147483647, {1050226878, -675592006, -1670375994}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.low << " to " << c.high);
        // Each row starts again from the same three draws. This works because the call at the top
        // has already used up the one seeding from the clock.
        srand48(42);
        for (int expected : c.drawn) {
            EXPECT_EQ(CommonFunction::getRandInt(c.low, c.high), expected);
        }
    }
    // Goes on with the generator where the table left it and checks the bounds alone, as the
    // values themselves are covered above.
    for (int i = 0; i < 1000; ++i) {
        int value = CommonFunction::getRandInt(-3, 3);
        EXPECT_GE(value, -3);
        EXPECT_LE(value, 3);
    }
}

TEST_F(CommonFunctionTest, AGivenSeedTakesThePlaceOfTheTime) {
    // In a fresh process: the first getRandInt must not reseed from the clock after seedRandom.
    CommonFunction::seedRandom(5);
    // The draw over 2^31 is about 0.5248, times the width 100 is 52.48, cut to 52, and the low end
    // 1 makes it 53.
    EXPECT_EQ(CommonFunction::getRandInt(1, 100), 53); // srand48(5) draws 1127084414 first
}

// The new order is random and may equal the old one, so it is not checked. As the six items
// differ, an unchanged count together with finding each of them shows that none was lost or
// doubled.
TEST_F(CommonFunctionTest, ShufflingKeepsEveryElement) {
    engine::Array* empty = engine::Array::create();
    CommonFunction::randomizedArray(empty);
    EXPECT_EQ(empty->count(), 0u);
    engine::Array* array = engine::Array::create();
    std::vector<engine::Ref*> items;
    for (int i = 0; i < 6; ++i) {
        items.push_back(engine::String::createWithFormat("%d", i));
        array->addObject(items.back());
    }
    // Zero and one element are the edge cases, where there is nothing to swap.
    engine::Array* one = engine::Array::create();
    one->addObject(items[0]);
    CommonFunction::randomizedArray(one);
    EXPECT_EQ(one->objectAtIndex(0), items[0]);
    CommonFunction::randomizedArray(array);
    ASSERT_EQ(array->count(), items.size());
    for (engine::Ref* item : items) {
        EXPECT_TRUE(array->containsObject(item));
    }
}

// With y pointing up, a clockwise angle is negative above the x axis: (1, 1) gives -45. Up and to
// the left gives 225 and not the equivalent -135, so a caller cannot count on a range of -180 to
// 180.
TEST_F(CommonFunctionTest, AnglesAreClockwiseFromTheXAxis) {
    struct Case {
        engine::Point to;
        float degrees;
    } cases[] = {{{1, 1}, -45}, {{-1, 1}, 225}, {{0, 1}, -90}, {{0, -1}, 90}, {{1, 0}, 0}, {{-1, 0}, 180}};
    for (const Case& c : cases) {
        EXPECT_NEAR(CommonFunction::getAngle({0, 0}, c.to), c.degrees, 1e-4) << c.to.x << "," << c.to.y;
    }
    // Only the difference between the points matters: (3, 4) minus (2, 3) is (1, 1), hence -45
    // again.
    EXPECT_NEAR(CommonFunction::getAngle({2, 3}, {3, 4}), -45, 1e-4);
    // Two equal points have no direction and the result is NaN, which a caller has to test for
    // with isnan because it compares unequal even to itself.
    EXPECT_TRUE(std::isnan(CommonFunction::getAngle({1, 1}, {1, 1})));
}

} // namespace

namespace {

// The frame is set through an action, so the node has to be in a running scene and the change
// waits for the director's next step. The sprite is therefore checked once before any step and
// once after two.
TEST_F(FrameAnimations, SetNodeFrameNameShowsTheFrameFromTheNextUpdateOn) {
    engine::Scene* scene = engine::Scene::create();
    engine::Sprite* sprite = engine::Sprite::createWithSpriteFrame(frames_[0]);
    scene->addChild(sprite);
    engine::Director::instance().runWithScene(scene);
    engine::Director::instance().stepFrame(1.0 / 60);
    CommonFunction::setNodeFrameName(sprite, "main_bomb_3.png");
    CommonFunction::setNodeFrameName(static_cast<engine::Node*>(nullptr), "main_bomb_3.png"); // ignored
    CommonFunction::setNodeFrameName(sprite, nullptr);                                       // ignored
    EXPECT_EQ(sprite->displayFrame(), frames_[0]);
    engine::Director::instance().stepFrame(1.0 / 60);
    // A second step goes past the action's end, where a restored original frame would show up.
    engine::Director::instance().stepFrame(1.0 / 60);
    EXPECT_EQ(sprite->displayFrame(), frames_[2]); // and it keeps it once the action is done

    // Only the normal and the selected image are given. The helper has to reach both of them
    // through the item, as the item itself is not a sprite.
    engine::MenuItemSprite* item = engine::MenuItemSprite::create(
        engine::Sprite::createWithSpriteFrame(frames_[0]), engine::Sprite::createWithSpriteFrame(frames_[0]));
    scene->addChild(item);
    CommonFunction::setNodeFrameName(item, "main_bomb_5.png"); // the missing disabled image is skipped
    engine::Director::instance().stepFrame(1.0 / 60);
    engine::Director::instance().stepFrame(1.0 / 60);
    EXPECT_EQ(static_cast<engine::Sprite*>(item->getNormalImage())->displayFrame(), frames_[4]);
    EXPECT_EQ(static_cast<engine::Sprite*>(item->getSelectedImage())->displayFrame(), frames_[4]);
}

} // namespace
