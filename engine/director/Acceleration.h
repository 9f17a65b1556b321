#pragma once

namespace engine {

/// One accelerometer sample: x, y, z in units of the Earth's gravity and the time stamp in seconds.
struct Acceleration {
    double x = 0;
    double y = 0;
    double z = 0;
    double timestamp = 0;
};

} // namespace engine
