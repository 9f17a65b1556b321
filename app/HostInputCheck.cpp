/*
 * Screens the raw values a host passes in before they reach the game. Each check lets a value
 * through, corrects it or refuses it, and the caller acts on the result. Tilt, touch and key
 * faults can repeat with every event, so they are logged through noteOnce(), which remembers in
 * noted_ what it has reported. Refused surfaces and paths are logged each time.
 */
#include "app/HostInputCheck.h"

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <limits>

#include "engine/base/Log.h"

namespace game {

namespace {

constexpr const char* kTag = "HOST";

bool finite(float value) { return std::isfinite(value); }

} // namespace

// Each fault has one bit, tested before any formatting, so repeats cost little. Later cases of the
// same fault go unlogged even when their values differ. Messages over 511 characters are cut.
void HostInputCheck::noteOnce(Fault fault, const char* format, ...) {
    const auto bit = static_cast<std::size_t>(fault);
    if (noted_.test(bit)) {
        return;
    }
    noted_.set(bit);
    char message[512];
    va_list args;
    va_start(args, format);
    std::vsnprintf(message, sizeof message, format, args);
    va_end(args);
    engine::log(engine::LogPriority::Warn, kTag, "%s (said once)", message);
}

std::optional<engine::Acceleration> HostInputCheck::tilt(float x, float y, float z, long long timestamp) {
    // Must precede the clamping: std::clamp would hand a NaN straight through, as its comparisons
    // are false for NaN. One bad axis drops the whole sample.
    if (!finite(x) || !finite(y) || !finite(z)) {
        noteOnce(Fault::TiltNotFinite, "an accelerometer sample (%g, %g, %g) that is not finite is dropped",
                 static_cast<double>(x), static_cast<double>(y), static_cast<double>(z));
        return std::nullopt;
    }
    engine::Acceleration sample;
    sample.x = std::clamp(static_cast<double>(x), -kMaxTilt, kMaxTilt);
    sample.y = std::clamp(static_cast<double>(y), -kMaxTilt, kMaxTilt);
    sample.z = std::clamp(static_cast<double>(z), -kMaxTilt, kMaxTilt);
    // Widening a float to double is exact, so a difference here can only come from the clamp.
    if (sample.x != x || sample.y != y || sample.z != z) {
        noteOnce(Fault::TiltBeyondRange, "an accelerometer sample (%g, %g, %g) beyond ±%g g is clamped to it",
                 static_cast<double>(x), static_cast<double>(y), static_cast<double>(z), kMaxTilt);
    }
    // Nanoseconds become seconds: 2500000000 gives 2.5.
    sample.timestamp = static_cast<double>(timestamp) / 1e9;
    return sample;
}

bool HostInputCheck::touch(int id, float& x, float& y, const engine::Size& surface, TouchPhase phase) {
    if (id < 0 || id > kMaxTouchId) {
        noteOnce(Fault::TouchIdOutOfRange, "a touch with id %d (not 0 to %d) is dropped", id, kMaxTouchId);
        return false;
    }
    if (!finite(x) || !finite(y)) {
        noteOnce(Fault::TouchNotFinite, "a touch at (%g, %g), not finite, is dropped (a lifting finger ends where it was)",
                 static_cast<double>(x), static_cast<double>(y));
        // A lift has to get through, or the game would never hear that the finger went up. Both
        // coordinates become NaN, even if only one was bad, to mark the position as unknown.
        if (phase == TouchPhase::Lift) {
            x = y = std::numeric_limits<float>::quiet_NaN();
            return true;
        }
        return false;
    }
    // The inner max keeps the upper bound from falling below 0, which std::clamp requires. On a
    // surface 800 wide, x = 812 becomes 800 and x = -3 becomes 0; exactly 800 is left alone.
    const float inX = std::clamp(x, 0.0f, std::max(0.0f, surface.width));
    const float inY = std::clamp(y, 0.0f, std::max(0.0f, surface.height));
    if (inX != x || inY != y) {
        noteOnce(Fault::TouchOutsideSurface, "a touch at (%g, %g), outside the %g x %g surface, is moved onto its edge",
                 static_cast<double>(x), static_cast<double>(y), static_cast<double>(surface.width),
                 static_cast<double>(surface.height));
        x = inX;
        y = inY;
    }
    return true;
}

bool HostInputCheck::surfaceSize(int width, int height) {
    if (width < 1 || height < 1 || width > kMaxSurfaceSide || height > kMaxSurfaceSide) {
        // Not once only: a surface comes rarely, and each refused one leaves the game undrawn.
        engine::log(engine::LogPriority::Error, kTag, "a surface of %d x %d pixels (not 1 to %d each way) is refused",
                    width, height, kMaxSurfaceSide);
        return false;
    }
    return true;
}

// Zero and unknown positive codes pass; nativeKeyDown's switch then answers false for those it
// does not handle.
bool HostInputCheck::keyCode(int code) {
    if (code < 0) {
        noteOnce(Fault::KeyCode, "key code %d is not a key; refused", code);
        return false;
    }
    return true;
}

// The order matters: the null and empty tests come before front(), which needs at least one
// character. Only the first reason found is logged, and a path of exactly kMaxPathBytes bytes is
// accepted.
bool HostInputCheck::path(const char* what, const std::optional<std::string>& path) {
    const char* why = nullptr;
    if (!path) {
        why = "null or not valid text";
    } else if (path->empty()) {
        why = "empty";
    } else if (path->find('\0') != std::string::npos) {
        why = "holds a NUL character";
    } else if (path->front() != '/') {
        why = "not an absolute path";
    } else if (path->size() > kMaxPathBytes) {
        why = "too long";
    }
    if (why) {
        engine::log(engine::LogPriority::Error, kTag, "the %s the host gave is %s; refused", what, why);
        return false;
    }
    return true;
}

} // namespace game
