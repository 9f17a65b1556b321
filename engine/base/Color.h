/*
 * Colour values of one byte per channel that can be built and compared at compile time. A
 * default-made colour is opaque white. A Color4B can be made from a Color3B plus an alpha, and
 * rgb() goes the other way.
 */
#pragma once

#include <cstdint>

namespace engine {

/// A colour tint, 0-255 per channel.
struct Color3B {
    std::uint8_t r = 255;
    std::uint8_t g = 255;
    std::uint8_t b = 255;

    constexpr Color3B() = default;
    constexpr Color3B(std::uint8_t red, std::uint8_t green, std::uint8_t blue) : r(red), g(green), b(blue) {}
    constexpr bool operator==(const Color3B&) const = default;

    static constexpr Color3B white() { return {255, 255, 255}; }
    static constexpr Color3B black() { return {0, 0, 0}; }
};

/// A colour with opacity, 0-255 per channel.
struct Color4B {
    std::uint8_t r = 255;
    std::uint8_t g = 255;
    std::uint8_t b = 255;
    std::uint8_t a = 255;

    constexpr Color4B() = default;
    constexpr Color4B(std::uint8_t red, std::uint8_t green, std::uint8_t blue, std::uint8_t alpha)
        : r(red), g(green), b(blue), a(alpha) {}
    constexpr Color4B(Color3B rgb, std::uint8_t alpha) : r(rgb.r), g(rgb.g), b(rgb.b), a(alpha) {}
    constexpr bool operator==(const Color4B&) const = default;
    // The alpha is dropped, not multiplied in: {200, 100, 0, 128} gives {200, 100, 0}.
    constexpr Color3B rgb() const { return {r, g, b}; }
};

} // namespace engine
