#pragma once

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"

namespace engine {

/// One finger on the screen, from the moment it touches until it lifts. Locations are in points
/// with the origin at the bottom-left corner of the window.
class Touch : public Ref {
public:
    Touch() = default;

    /// The host's id of the finger.
    int getId() const { return id_; }
    Point getLocation() const { return location_; }
    Point getPreviousLocation() const { return previous_; }
    Point getStartLocation() const { return start_; }
    /// The location in points with the origin at the top-left corner, as the host reports it.
    Point getLocationInView() const;
    /// The movement since the previous report.
    Point getDelta() const { return location_ - previous_; }

    /// Sets where the finger first touched (start, previous and current location).
    void begin(int id, Point location, float windowHeight);
    /// Moves the finger: the current location becomes the previous one.
    void moveTo(Point location);

private:
    int id_ = 0;
    Point location_;
    Point previous_;
    Point start_;
    float windowHeight_ = 0;
};

} // namespace engine
