#pragma once

#include "engine/actions/Action.h"

namespace engine {

/// An action that lasts a while. Time-exact: after steps that add up to T seconds it is in its state
/// at T, however the frames slice T.
class ActionInterval : public FiniteTimeAction {
public:
    void startWithTarget(Node* target) override;
    void step(float dt) override;
    bool isDone() const override { return elapsed_ + kTimeTolerance >= getDuration(); }
    /// Seconds run since the start; may pass the duration by the last step's overshoot.
    double getElapsed() const { return elapsed_; }

protected:
    explicit ActionInterval(double duration) : FiniteTimeAction(duration) {}

private:
    double elapsed_ = 0;
};

/// Waits.
class DelayTime : public ActionInterval {
public:
    /// A wait of `duration` seconds, autoreleased.
    static DelayTime* create(float duration);
    void update(double) override {}

protected:
    explicit DelayTime(double duration) : ActionInterval(duration) {}
};

} // namespace engine
