// CommonFunction: the kit of the rooms and screens: sound, screen scale, clock, animations, random numbers.
#pragma once

#include "engine/base/Geometry.h"
#include "engine/director/Application.h"

namespace engine {
class Animate;
class Array;
class MenuItemSprite;
class Node;
class String;
} // namespace engine

namespace game {

/// Shared services of every screen and game object: sound that honours the sound setting, the
/// screen-scale factors, the score clock, frame animations, the release date, random numbers, angles.
/// Each concern is defined in a file of its own, named in its group below.
class CommonFunction {
public:
    // Sound (Sound.cpp). The play wrappers ask nothing of the sound engine while the saved sound
    // setting is off (the effect forms then return 0); the others pass straight through.
    static unsigned myEffectPlayWithFile(const char* path);
    static unsigned myEffectPlayWithFile(const char* path, bool loop);
    static void myBackgroundMusicPlayWithFile(const char* path);
    static void myBackgroundMusicPlayWithFile(const char* path, bool loop);
    static void myEffectSetVolume(float volume);
    static void myBackgroundMusicSetVolume(float volume);
    static void stopEffect(unsigned effectId);
    /// Stops the music, keeping its data loaded.
    static void stopBackPlayMusic();
    static void stopAllMyEffects();

    // Screen-scale factors, from the window size and target platform of this moment (ScreenScale.cpp).
    /// Fits the design size inside the window: the smaller of the width and height ratios.
    static float getScaleRate();
    /// getScaleRate() for lengths in the 320 × 480 grid (twice it except on the iPhone).
    static float getAdjustRate();
    /// Fits the design width to the window width.
    static float getScaleRateFill();
    /// getScaleRateFill() for lengths in the 320 × 480 grid.
    static float getAdjustRateFill();
    /// Height of the host's banner strip, in window points.
    static float getAdHeight();
    static float getValueOnScale(float value);
    /// Whether the window is strictly narrower than tall.
    static bool isOrientationPortrait();
    /// The kind of device the application reports (Linux when there is no application).
    static engine::TargetPlatform getTargetPlatform();

    // The clock and the calendar (Time.cpp).
    /// The score clock "seconds:hundredths", such as 12:50 (autoreleased).
    static engine::String* getFormatTimerString(float seconds);
    /// A time in whole hundredths of a second as the screens show it with two decimals ("%.2f"
    /// rounds): 88.4877 gives 8849. Beyond the 32-bit range it is clamped; NaN gives 0.
    static int getShownHundredths(float seconds);
    /// Local midnight at the start of 9 June 2013, in seconds since the epoch.
    static int getEntryReleaseDate();

    // Frame animations (FrameAnimations.cpp).
    /// A one-shot animation of the frames pattern(first) … pattern(last), counting down when
    /// first > last, keeping the last frame at the end (autoreleased, not running).
    static engine::Animate* createFrameAnimate(const char* pattern, int first, int last, float delay);
    /// The same over frames named by an array of strings.
    static engine::Animate* createFrameAnimate(engine::Array* names, float delay);
    /// Makes a sprite show the named frame from the next frame update on.
    static void setNodeFrameName(engine::Node* node, const char* frameName);
    /// The same for the normal, selected and disabled images of a sprite menu item.
    static void setNodeFrameName(engine::MenuItemSprite* menuItem, const char* frameName);

    // Random numbers and angles (Numbers.cpp).
    /// A pseudo-random integer from low to high, both included; the first call seeds the generator.
    static int getRandInt(int low, int high);
    /// Seeds the generator with `seed` instead of the time, as a first getRandInt would, so that a
    /// run can be repeated exactly (the desktop player's --seed).
    static void seedRandom(long seed);
    /// Shuffles the array in place.
    static void randomizedArray(engine::Array* array);
    /// The direction from one point to another in degrees, clockwise from the positive x axis.
    static float getAngle(engine::Point from, engine::Point to);
};

} // namespace game
