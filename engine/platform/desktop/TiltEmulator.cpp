#include "engine/platform/desktop/TiltEmulator.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

/// Moves `value` toward `target` by at most `step`.
double approach(double value, double target, double step) {
    if (value < target) {
        return std::min(value + step, target);
    }
    return std::max(value - step, target);
}

} // namespace

void TiltEmulator::setStick(double x, double y) {
    double length = std::hypot(x, y);
    stickActive_ = length > settings_.deadZone;
    if (!stickActive_) {
        stickX_ = stickY_ = 0;
        return;
    }
    // Rescale so that the tilt starts from zero at the edge of the dead zone.
    double scaled = std::min((length - settings_.deadZone) / (1 - settings_.deadZone), 1.0) / length;
    stickX_ = x * scaled * settings_.fullTilt;
    stickY_ = -y * scaled * settings_.fullTilt;
}

void TiltEmulator::hold(double x, double y) {
    held_ = true;
    heldX_ = x;
    heldY_ = y;
}

TiltSample TiltEmulator::step(double seconds) {
    seconds = std::max(seconds, 0.0);
    sample_.timestamp += seconds;
    if (held_) {
        sample_.x = heldX_;
        sample_.y = heldY_;
    } else if (stickActive_) {
        sample_.x = stickX_;
        sample_.y = stickY_;
    } else {
        double target = keys_.full ? settings_.fullTilt : settings_.tilt;
        // Every target is reached in rampSeconds; levelling out goes at the speed of the larger tilt.
        double speed = (keys_.full ? settings_.fullTilt : settings_.tilt) / settings_.rampSeconds;
        double levelSpeed = std::max(settings_.tilt, settings_.fullTilt) / settings_.rampSeconds;
        auto ramp = [&](double value, int key) {
            double goal = std::clamp(key, -1, 1) * target;
            bool levelling = value * goal < 0 || std::abs(goal) < std::abs(value);
            double rate = levelling || goal == 0 ? levelSpeed : speed;
            return approach(value, goal, rate * seconds);
        };
        sample_.x = ramp(sample_.x, keys_.x);
        sample_.y = ramp(sample_.y, keys_.y);
    }
    sample_.z = -std::sqrt(std::max(0.0, 1 - sample_.x * sample_.x - sample_.y * sample_.y));
    return sample_;
}

} // namespace engine
