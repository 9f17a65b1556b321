/*
 * Number conversions that give the same defined result on each target.
 */
#include "engine/base/Numbers.h"

#include <cmath>
#include <cstdint>
#include <limits>

namespace engine {

int truncateToInt32(double value) {
    if (std::isnan(value)) {
        return 0;
    }
    // The limits are tested before the cast and are exact in a double. Infinities end here too:
    // 3e9 and +infinity both give 2147483647, while -2.7 passes through to -2.
    if (value >= static_cast<double>(std::numeric_limits<std::int32_t>::max())) {
        return std::numeric_limits<std::int32_t>::max();
    }
    if (value <= static_cast<double>(std::numeric_limits<std::int32_t>::min())) {
        return std::numeric_limits<std::int32_t>::min();
    }
    return static_cast<int>(value);
}

float atan2Float(float y, float x) {
    return static_cast<float>(std::atan2(static_cast<double>(y), static_cast<double>(x)));
}

float atanFloat(float x) {
    return static_cast<float>(std::atan(static_cast<double>(x)));
}

} // namespace engine
