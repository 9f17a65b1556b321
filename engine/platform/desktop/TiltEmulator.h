#pragma once

namespace engine {

/// An accelerometer sample in units of the Earth's gravity, with its time in seconds.
struct TiltSample {
    double x = 0;
    double y = 0;
    double z = -1; ///< lying flat, face up
    double timestamp = 0;
};

/// Turns held direction keys or a gamepad stick into the readings of a tilted phone. Keys ramp the
/// tilt smoothly toward the held direction and level it out again when released; a stick outside its
/// dead zone sets the tilt at once. x grows to the right, y grows up the screen (tilting the top of
/// the phone away from you).
class TiltEmulator {
public:
    /// Which direction keys are held; each axis is −1, 0 or +1.
    struct Keys {
        int x = 0;
        int y = 0;
        bool full = false; ///< Shift: tilt all the way
    };
    struct Settings {
        double tilt = 0.5;         ///< g reached while a key is held
        double fullTilt = 1.0;     ///< g reached while a key is held with Shift
        double rampSeconds = 0.25; ///< time to go from level to the held tilt
        double deadZone = 0.15;    ///< stick deflection (0..1) that counts as centred
    };

    TiltEmulator() = default;
    explicit TiltEmulator(Settings settings) : settings_(settings) {}

    /// Keys held from now on.
    void setKeys(Keys keys) { keys_ = keys; }
    /// The stick's position, each axis −1..1 with y pointing down as gamepads report it.
    void setStick(double x, double y);
    /// Holds a fixed tilt (scripted input); the keys and stick are ignored until clearHeld().
    void hold(double x, double y);
    void clearHeld() { held_ = false; }

    /// Advances the emulated device by `seconds` and returns the sample for this frame.
    TiltSample step(double seconds);
    const TiltSample& sample() const { return sample_; }

private:
    Settings settings_;
    Keys keys_;
    double stickX_ = 0, stickY_ = 0;
    bool stickActive_ = false;
    bool held_ = false;
    double heldX_ = 0, heldY_ = 0;
    TiltSample sample_;
};

} // namespace engine
