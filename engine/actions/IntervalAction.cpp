/*
 * Adds up frame times and hands them to update() as progress from 0 to 1.
 */
#include "engine/actions/IntervalAction.h"

#include <algorithm>

namespace engine {

void ActionInterval::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    elapsed_ = 0;
}

void ActionInterval::step(float dt) {
    elapsed_ += dt;
    double duration = getDuration();
    // A duration of 0 takes the first branch, so it is not divided by; 0.5 s of 2 s gives 0.25.
    update(elapsed_ + kTimeTolerance >= duration ? 1.0 : elapsed_ / duration);
}

DelayTime* DelayTime::create(float duration) {
    auto* action = new DelayTime(duration);
    action->autorelease();
    return action;
}

} // namespace engine
