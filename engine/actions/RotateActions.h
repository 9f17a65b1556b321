#pragma once

#include "engine/actions/IntervalAction.h"

namespace engine {

/// Turns the target to an angle (degrees, clockwise) the short way round, ending exactly at that
/// angle; at the start the target's rotation is replaced by the equal angle (modulo 360) that lies
/// within half a turn of the destination. A half turn goes clockwise.
class RotateTo : public ActionInterval {
public:
    /// A turn to `degrees` over `duration` seconds, autoreleased.
    static RotateTo* create(float duration, float degrees);

    void startWithTarget(Node* target) override;
    void update(double progress) override;

protected:
    RotateTo(double duration, float degrees) : ActionInterval(duration), destination_(degrees) {}

private:
    float destination_;
    float start_ = 0;
    float difference_ = 0;
};

/// Turns the target by an angle (degrees, clockwise; negative is counter-clockwise).
class RotateBy : public ActionInterval {
public:
    /// A turn by `degrees` over `duration` seconds, autoreleased.
    static RotateBy* create(float duration, float degrees);

    void startWithTarget(Node* target) override;
    void update(double progress) override;

protected:
    RotateBy(double duration, float degrees) : ActionInterval(duration), angle_(degrees) {}

private:
    float angle_;
    float start_ = 0;
};

} // namespace engine
