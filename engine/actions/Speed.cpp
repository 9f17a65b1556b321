/*
 * Scales the time another action sees: step passes on dt times rate_, and isDone is the inner
 * action's own answer. At rate 0 the inner action is still stepped, with no time passing.
 */
#include "engine/actions/Speed.h"

#include "engine/base/Log.h"

namespace engine {

Speed* Speed::create(Action* action, float rate) {
    ENGINE_CHECK_RETURN(action != nullptr, nullptr, "ACTIONS", "Speed: null action");
    auto* speed = new Speed(action, rate);
    speed->autorelease();
    return speed;
}

Speed::Speed(Action* action, float rate) : inner_(action), rate_(usableRate(rate)) {}

void Speed::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    inner_->startWithTarget(target);
}

void Speed::stop() {
    // An inner action that has no target is not running and gets no stop().
    if (inner_->getTarget() != nullptr) {
        inner_->stop();
    }
    Action::stop();
}

void Speed::step(float dt) {
    if (getTarget() != nullptr) {
        inner_->step(dt * rate_);
    }
}

bool Speed::isDone() const {
    return inner_->isDone();
}

} // namespace engine
