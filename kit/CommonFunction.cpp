/*
 * Gathers stateless helpers for sound, screen scale, the score clock, frame animations, random
 * numbers and angles. The scale factors rest on ratios(), which reads the window and the platform
 * at each call, so nothing needs refreshing after a resize. Animations look their frames up by
 * name in the sprite-frame cache and wrap those found in a one-shot action. The one piece of state
 * kept here is the seeded flag of the random generator: seedRandom must run before the first draw
 * if a run is to be repeatable.
 */
#include "kit/CommonFunction.h"

#include <cmath>
#include <cstdlib>
#include <ctime>

#include "engine/actions/Animate.h"
#include "engine/actions/Animation.h"
#include "engine/audio/AudioEngine.h"
#include "engine/base/Array.h"
#include "engine/base/IndexedName.h"
#include "engine/base/Log.h"
#include "engine/base/Numbers.h"
#include "engine/base/String.h"
#include "engine/director/Application.h"
#include "engine/director/Director.h"
#include "engine/scene/MenuItemSprite.h"
#include "engine/scene/Node.h"
#include "engine/scene/SpriteFrameCache.h"
#include "save/PrivateUserDefault.h"

namespace {

// Keeps getRandInt from seeding twice: reseeding with the time on each call would give the same
// draw throughout one second.
bool gRandomSeeded = false;

bool isIPhone() {
    return CommonFunction::getTargetPlatform() == engine::TargetPlatform::IPhone;
}

struct Ratios {
    float width;  // window width over design width
    float height; // window height over design height
    float windowAspect;
    float designAspect;
};

// The design size follows the platform and the orientation, read afresh on every call.
Ratios ratios() {
    engine::Size window = engine::Director::instance().getWinSize();
    bool portrait = window.width < window.height;
    float designWidth = isIPhone() ? 320.0f : 640.0f;
    float designHeight = isIPhone() ? 480.0f : 960.0f;
    if (!portrait) {
        // A square window lands here too, since portrait needs a width strictly below the height.
        // The iPhone design then becomes 480 by 320.
        std::swap(designWidth, designHeight);
    }
    // Off the iPhone, a 768 by 1024 window gives 768 / 640 = 1.2, 1024 / 960 = 1.067, window
    // aspect 1.333 and design aspect 1.5.
    return {window.width / designWidth, window.height / designHeight, window.height / window.width,
            designHeight / designWidth};
}

engine::Animate* animateFrames(engine::Array* frames, float delay) {
    engine::Animation* animation = engine::Animation::createWithSpriteFrames(frames, delay);
    // The sprite stays on the last frame when the animation ends; setNodeFrameName depends on this
    // to change a picture for good.
    animation->setRestoreOriginalFrame(false);
    return engine::Animate::create(animation);
}

// A name the cache does not know adds nothing, so the array holds no null entries and an animation
// with missing frames is merely shorter.
void appendFrame(engine::Array* frames, const std::string& name) {
    if (engine::SpriteFrame* frame = engine::SpriteFrameCache::instance().spriteFrameByName(name)) {
        frames->addObject(frame);
    }
}

} // namespace

unsigned CommonFunction::myEffectPlayWithFile(const char* path) {
    return myEffectPlayWithFile(path, false);
}

// The setting is read when a sound starts, not while it plays; stopping a running effect is left
// to the stop methods.
unsigned CommonFunction::myEffectPlayWithFile(const char* path, bool loop) {
    if (!PrivateUserDefault::getSound()) {
        return 0;
    }
    return engine::AudioEngine::instance().playEffect(path, loop);
}

void CommonFunction::myBackgroundMusicPlayWithFile(const char* path) {
    myBackgroundMusicPlayWithFile(path, false);
}

void CommonFunction::myBackgroundMusicPlayWithFile(const char* path, bool loop) {
    if (PrivateUserDefault::getSound()) {
        engine::AudioEngine::instance().playBackgroundMusic(path, loop);
    }
}

void CommonFunction::myEffectSetVolume(float volume) {
    engine::AudioEngine::instance().setEffectsVolume(volume);
}

void CommonFunction::myBackgroundMusicSetVolume(float volume) {
    engine::AudioEngine::instance().setBackgroundMusicVolume(volume);
}

void CommonFunction::stopEffect(unsigned effectId) {
    engine::AudioEngine::instance().stopEffect(effectId);
}

void CommonFunction::stopBackPlayMusic() {
    engine::AudioEngine::instance().stopBackgroundMusic(false);
}

void CommonFunction::stopAllMyEffects() {
    engine::AudioEngine::instance().stopAllEffects();
}

// The smaller ratio keeps the whole design visible: 1.067 in a 768 by 1024 window off the iPhone,
// where 1.2 would overflow the height.
float CommonFunction::getScaleRate() {
    Ratios r = ratios();
    return r.width > r.height ? r.height : r.width;
}

float CommonFunction::getAdjustRate() {
    float rate = getScaleRate();
    // The design is 640 by 960 off the iPhone, so doubling turns its factor into one for the 320
    // by 480 grid.
    return isIPhone() ? rate : rate + rate;
}

float CommonFunction::getScaleRateFill() {
    Ratios r = ratios();
    // A window aspect below the design's means the width ratio is the larger one, otherwise it is
    // the smaller or equal one. Both branches therefore yield the width ratio: 1.2 for 768 by
    // 1024, 1.125 for 720 by 1280.
    if (r.windowAspect < r.designAspect) {
        return r.width > r.height ? r.width : r.height;
    }
    return r.width > r.height ? r.height : r.width;
}

float CommonFunction::getAdjustRateFill() {
    float rate = getScaleRateFill();
    return isIPhone() ? rate : rate + rate;
}

float CommonFunction::getAdHeight() {
    return isIPhone() ? 50.0f : 100.0f;
}

// Takes a length in the 320 by 480 grid: 100 becomes 225 in a 720 by 1280 window off the iPhone
// (1.125 doubled, times 100).
float CommonFunction::getValueOnScale(float value) {
    return value * getAdjustRate();
}

bool CommonFunction::isOrientationPortrait() {
    engine::Size window = engine::Director::instance().getWinSize();
    return window.width < window.height;
}

engine::TargetPlatform CommonFunction::getTargetPlatform() {
    engine::Application* application = engine::Application::instance();
    // The Linux fallback makes isIPhone() false, which selects the 640 by 960 design.
    return application ? application->getTargetPlatform() : engine::TargetPlatform::Linux;
}

engine::String* CommonFunction::getFormatTimerString(float seconds) {
    int whole = engine::truncateToInt32(seconds);
    // Hundredths are cut off, not rounded, and seconds are not split into minutes: 75.25 gives
    // 7525, whose remainder is 25, and the text "75:25".
    int scaled = engine::truncateToInt32(seconds * 100.0f);
    int hundredths = scaled % 100;
    return engine::String::createWithFormat("%02d:%02d", whole, hundredths);
}

int CommonFunction::getEntryReleaseDate() {
    std::tm date{};
    // The tm structure counts years from 1900 and months from 0.
    date.tm_year = 2013 - 1900;
    date.tm_mon = 5; // June
    date.tm_mday = 9;
    date.tm_isdst = -1; // the C library decides whether daylight saving applies
    return static_cast<int>(std::mktime(&date));
}

engine::Animate* CommonFunction::createFrameAnimate(const char* pattern, int first, int last, float delay) {
    engine::Array* frames = engine::Array::create();
    int step = first <= last ? 1 : -1;
    // Both ends are included, so equal bounds give one frame and 3 to 1 gives 3, 2, 1. Where long
    // is wider than int, the counter can step past the largest int without overflowing.
    for (long i = first; step > 0 ? i <= last : i >= last; i += step) {
        appendFrame(frames, engine::formatIndexedName(pattern ? pattern : "", static_cast<int>(i)));
    }
    return animateFrames(frames, delay);
}

engine::Animate* CommonFunction::createFrameAnimate(engine::Array* names, float delay) {
    engine::Array* frames = engine::Array::create();
    if (names) {
        for (engine::Ref* item : *names) {
            // Entries that are not strings are skipped.
            if (auto* name = dynamic_cast<engine::String*>(item)) {
                appendFrame(frames, name->getString());
            }
        }
    }
    return animateFrames(frames, delay);
}

void CommonFunction::setNodeFrameName(engine::Node* node, const char* frameName) {
    if (!node || !frameName) {
        return;
    }
    engine::Array* frames = engine::Array::create();
    appendFrame(frames, frameName);
    if (frames->empty()) {
        return; // the cache has already said which frame is missing
    }
    // The one-frame animation lasts a sixtieth of a second and leaves its frame in place.
    node->runAction(animateFrames(frames, 1.0f / 60.0f));
}

void CommonFunction::setNodeFrameName(engine::MenuItemSprite* menuItem, const char* frameName) {
    if (!menuItem || !frameName) {
        return;
    }
    // An image that is null is passed over by the node overload's own check.
    setNodeFrameName(menuItem->getNormalImage(), frameName);
    setNodeFrameName(menuItem->getSelectedImage(), frameName);
    setNodeFrameName(menuItem->getDisabledImage(), frameName);
}

int CommonFunction::getRandInt(int low, int high) {
    if (!gRandomSeeded) {
        srand48(static_cast<long>(static_cast<std::int32_t>(std::time(nullptr))));
        gRandomSeeded = true;
    }
    long r = lrand48();
    // The span is taken in double precision, so extreme bounds cannot overflow.
    double span = (static_cast<double>(high) - static_cast<double>(low)) + 1.0;
    // lrand48 yields 0 to 2147483647, so the scaled draw stays below the span and high is the
    // largest result. For 1 to 6, a draw of 1073741824 gives 6 / 2 = 3, hence 4.
    return engine::truncateToInt32(static_cast<double>(low) +
                                   std::trunc(static_cast<double>(r) * span / 2147483648.0));
}

void CommonFunction::seedRandom(long seed) {
    srand48(seed);
    gRandomSeeded = true;
}

void CommonFunction::randomizedArray(engine::Array* array) {
    // Also keeps count() - 1 below from wrapping round on an empty array.
    if (!array || array->count() < 2) {
        return;
    }
    for (std::size_t i = array->count() - 1; i >= 1; --i) {
        // The partner comes from positions 0 to i, i itself included, so an element may stay where
        // it is; positions above i are settled.
        auto j = static_cast<std::size_t>(lrand48() % static_cast<long>(i + 1));
        array->exchangeObjectAtIndex(i, j);
    }
}

float CommonFunction::getAngle(engine::Point from, engine::Point to) {
    engine::Point d = to - from;
    float angle = -std::atan(d.y / d.x) * 57.29578f;
    // The arctangent alone covers only the right half-plane; the half turn extends the result to
    // the left. An offset of (1, 1) gives -45, and (-1, 1) gives 45 + 180 = 225.
    if (d.x < 0) {
        angle += 180.0f;
    }
    return angle;
}
