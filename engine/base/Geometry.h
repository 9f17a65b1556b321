#pragma once

#include <cmath>

namespace engine {

/// A point or a vector in 2D, y up.
struct Point {
    float x = 0;
    float y = 0;

    constexpr Point() = default;
    constexpr Point(float px, float py) : x(px), y(py) {}

    constexpr Point operator+(Point o) const { return {x + o.x, y + o.y}; }
    constexpr Point operator-(Point o) const { return {x - o.x, y - o.y}; }
    constexpr Point operator*(float f) const { return {x * f, y * f}; }
    constexpr Point operator-() const { return {-x, -y}; }
    Point& operator+=(Point o) { return *this = *this + o; }
    Point& operator-=(Point o) { return *this = *this - o; }
    constexpr bool operator==(const Point&) const = default;

    /// Length of the vector.
    float length() const { return std::sqrt(x * x + y * y); }
    /// Distance to another point.
    float distance(Point o) const { return (*this - o).length(); }
};

/// A width and a height.
struct Size {
    float width = 0;
    float height = 0;

    constexpr Size() = default;
    constexpr Size(float w, float h) : width(w), height(h) {}
    constexpr Size operator*(float f) const { return {width * f, height * f}; }
    constexpr bool operator==(const Size&) const = default;
};

/// An axis-aligned rectangle: origin at its lower-left corner.
struct Rect {
    Point origin;
    Size size;

    constexpr Rect() = default;
    constexpr Rect(float x, float y, float w, float h) : origin(x, y), size(w, h) {}
    constexpr Rect(Point o, Size s) : origin(o), size(s) {}
    constexpr bool operator==(const Rect&) const = default;

    constexpr float getMinX() const { return origin.x; }
    constexpr float getMidX() const { return origin.x + size.width / 2; }
    constexpr float getMaxX() const { return origin.x + size.width; }
    constexpr float getMinY() const { return origin.y; }
    constexpr float getMidY() const { return origin.y + size.height / 2; }
    constexpr float getMaxY() const { return origin.y + size.height; }

    /// Whether the point lies inside or on an edge (minX ≤ x ≤ maxX and minY ≤ y ≤ maxY).
    constexpr bool containsPoint(Point p) const {
        return p.x >= getMinX() && p.x <= getMaxX() && p.y >= getMinY() && p.y <= getMaxY();
    }
    /// Whether the two rectangles overlap or touch.
    constexpr bool intersectsRect(const Rect& r) const {
        return !(getMaxX() < r.getMinX() || r.getMaxX() < getMinX() || getMaxY() < r.getMinY() ||
                 r.getMaxY() < getMinY());
    }
    /// The smallest rectangle holding both.
    Rect unionWith(const Rect& r) const;
};

/// A 2D affine transform: x' = a·x + c·y + tx, y' = b·x + d·y + ty.
struct AffineTransform {
    float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

    static constexpr AffineTransform identity() { return {}; }

    /// Applies the transform to a point.
    constexpr Point apply(Point p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    /// The axis-aligned box around the transformed corners of `r`.
    Rect apply(const Rect& r) const;
    /// `this` first, then `other`: (other ∘ this).
    AffineTransform concat(const AffineTransform& other) const;
    /// The inverse transform (identity-like garbage for a degenerate one is avoided: returns identity).
    AffineTransform invert() const;
    AffineTransform translate(float x, float y) const;
    AffineTransform scale(float sx, float sy) const;
    /// Rotation by `radians` counter-clockwise (y up).
    AffineTransform rotate(float radians) const;
    constexpr bool operator==(const AffineTransform&) const = default;
};

} // namespace engine
