// What a host hands in, checked before it reaches the game.
#pragma once

// What a host hands in through the natives, checked before any of it reaches the game: a sample,
// touch, surface, key or path the game cannot use is refused, one it can use after clamping is
// clamped, and each kind of fault is logged the first time it comes (a broken sensor would otherwise
// fill the log at every frame).

#include <bitset>
#include <optional>
#include <string>

#include "engine/base/Geometry.h"
#include "engine/director/Acceleration.h"

namespace game {

class HostInputCheck {
public:
    /// The strongest tilt passed on, in units of gravity (the range of the strongest phone sensors).
    static constexpr double kMaxTilt = 16;
    /// Pointer ids a touch screen reports: 0 to 31.
    static constexpr int kMaxTouchId = 31;
    /// The longest side of a surface, in pixels.
    static constexpr int kMaxSurfaceSide = 16384;
    /// The longest path, in bytes of UTF-8.
    static constexpr std::size_t kMaxPathBytes = 4096;

    /// The sample as the game gets it, or nothing when a component is not a finite number; components
    /// beyond ±kMaxTilt are clamped to it. The time stamp is the sensor's, in nanoseconds.
    std::optional<engine::Acceleration> tilt(float x, float y, float z, long long timestamp);

    /// What a touch of the host is: a finger that comes down or moves, or one that lifts (ends or is
    /// cancelled), which must end even without a usable position.
    enum class TouchPhase { DownOrMove, Lift };
    /// Whether a touch may go on: its id is 0 to kMaxTouchId and both coordinates are finite, except
    /// that a lifting finger goes on with NaN for both (it ends where it was last). A point outside
    /// the surface (pixels, origin top left) is moved onto its nearest edge.
    bool touch(int id, float& x, float& y, const engine::Size& surface, TouchPhase phase);

    /// Whether a surface of this size can be drawn on: 1 to kMaxSurfaceSide pixels each way.
    bool surfaceSize(int width, int height);

    /// Whether a key code can be one (Android's are not negative); the game looks only at its own.
    bool keyCode(int code);

    /// Whether `path` (UTF-8, or nothing when the host's text was null or not valid UTF-16) can name
    /// a folder: not empty, absolute, without NUL, at most kMaxPathBytes long. `what` names it in the log.
    bool path(const char* what, const std::optional<std::string>& path);

private:
    enum class Fault {
        TiltNotFinite,
        TiltBeyondRange,
        TouchNotFinite,
        TouchOutsideSurface,
        TouchIdOutOfRange,
        KeyCode,
        Count,
    };
    /// Logs the fault the first time it comes.
    void noteOnce(Fault fault, const char* format, ...) __attribute__((format(printf, 3, 4)));

    std::bitset<static_cast<std::size_t>(Fault::Count)> noted_;
};

} // namespace game
