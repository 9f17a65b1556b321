#pragma once

#include <functional>
#include <set>
#include <string>

#include "engine/platform/desktop/TiltEmulator.h"

namespace engine {

class WebCanvasView;

/// The page's input as the game's phone: fingers on the canvas and the mouse's left button are
/// touches, the device's motion sensor is the accelerometer (the keyboard's tilt keys stand in for
/// it on a computer, as on the desktop: arrows or WASD, Shift for a full tilt), Escape and F1 are
/// the back and menu keys, and the page being hidden or shown is the app going to the background
/// and coming back. Touches and keys go to the director as they come; the tilt is read once a frame.
class WebInput {
public:
    /// Called when the page is hidden (true) or shown again (false).
    using VisibilityHandler = std::function<void(bool hidden)>;

    /// Listens to the page's events for `view` (not owned; it must outlive this).
    WebInput(const WebCanvasView& view, VisibilityHandler visibility);
    /// Stops listening.
    ~WebInput();
    WebInput(const WebInput&) = delete;
    WebInput& operator=(const WebInput&) = delete;

    /// This frame's accelerometer sample, `seconds` after the last: the emulated tilt of the keys
    /// while one is held or when the device has no motion sensor, else the sensor's latest reading.
    TiltSample tilt(double seconds);
    /// Whether the device's motion sensor has given a reading.
    bool hasMotionSensor() const { return sensorSeen_; }

    /// Handlers of the page's events (public for the C callbacks that forward them).
    enum class Phase { Begin, Move, End, Cancel };
    void pointer(Phase phase, int id, double clientX, double clientY);
    bool key(const char* code, bool down, bool repeat);
    void motion(double x, double y, double z, bool reportedAsGravity);
    void visibility(bool hidden);

private:
    void cancelTouches();
    void updateKeys();

    const WebCanvasView& view_;
    VisibilityHandler visibilityHandler_;
    TiltEmulator keysTilt_;
    std::set<std::string> heldKeys_;
    std::set<int> touches_; ///< touch ids down now
    TiltSample sensor_;
    bool sensorSeen_ = false;
    bool hidden_ = false;
    double clock_ = 0;
};

} // namespace engine
