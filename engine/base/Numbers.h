#pragma once

namespace engine {

/// Truncates toward zero to a signed 32-bit integer; values beyond the range are clamped to it and
/// NaN gives 0, where a plain conversion would be undefined behaviour.
int truncateToInt32(double value);

/// The angle of (x, y) in radians, as std::atan2(y, x), and the arc tangent of `x`: worked out in
/// double and rounded once to float. The C libraries' float versions give other last bits on other
/// architectures (glibc's on arm64 and x86-64 differ for about one argument in six), and the game's
/// headings and facings are hashed by their bits in replays; a double result within an ulp or two
/// rounds to the same float on every target but for arguments a few in a billion.
float atan2Float(float y, float x);
float atanFloat(float x);

} // namespace engine
