#pragma once

namespace engine {

/// Truncates toward zero to a signed 32-bit integer; values beyond the range are clamped to it and
/// NaN gives 0, where a plain conversion would be undefined behaviour.
int truncateToInt32(double value);

} // namespace engine
