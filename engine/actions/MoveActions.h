#pragma once

#include "engine/actions/IntervalAction.h"
#include "engine/base/Geometry.h"

namespace engine {

/// Moves the target in a straight line by a vector, from where it stands when the action starts.
class MoveBy : public ActionInterval {
public:
    /// A move by `delta` over `duration` seconds, autoreleased.
    static MoveBy* create(float duration, const Point& delta);

    void startWithTarget(Node* target) override;
    void update(double progress) override;

protected:
    MoveBy(double duration, const Point& delta) : ActionInterval(duration), delta_(delta) {}

    Point start_;
    Point delta_;
};

/// Moves the target in a straight line to a point.
class MoveTo : public MoveBy {
public:
    /// A move to `destination` over `duration` seconds, autoreleased.
    static MoveTo* create(float duration, const Point& destination);

    void startWithTarget(Node* target) override;

protected:
    MoveTo(double duration, const Point& destination) : MoveBy(duration, {}), destination_(destination) {}

private:
    Point destination_;
};

} // namespace engine
