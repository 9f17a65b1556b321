/*
 * Drives an inner action with its progress bent by a curve. The inner action starts and stops with
 * the ease, which does not step it but calls its update() directly.
 */
#include "engine/actions/Ease.h"

#include <cmath>
#include <numbers>

#include "engine/base/Log.h"

namespace engine {

ActionEase::ActionEase(ActionInterval* action) : ActionInterval(action->getDuration()), inner_(action) {}

void ActionEase::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    inner_->startWithTarget(target);
}

void ActionEase::stop() {
    // A call-back may have stopped the inner action already; it is not stopped twice.
    if (inner_->getTarget() != nullptr) {
        inner_->stop();
    }
    ActionInterval::stop();
}

void ActionEase::update(double progress) {
    if (getTarget() != nullptr) {
        // The end is passed on as exactly 1, because a curve can miss it by rounding.
        inner_->update(progress >= 1.0 ? 1.0 : ease(progress));
    }
}

EaseBounceOut* EaseBounceOut::create(ActionInterval* action) {
    ENGINE_CHECK_RETURN(action != nullptr, nullptr, "ACTIONS", "EaseBounceOut: null action");
    auto* ease = new EaseBounceOut(action);
    ease->autorelease();
    return ease;
}

double EaseBounceOut::ease(double t) const {
    // Four arcs of a ball dropped from 1: the first falls, the others are bounces of 1/4, 1/16, 1/64.
    if (t < 1 / 2.75) {
        return 7.5625 * t * t;
    }
    if (t < 2 / 2.75) {
        // Shifts t to the middle of the arc: there it is 0 and the result is the low point 0.75,
        // while 0.5 / 2.75 to either side the square term adds 0.25 and gives 1.
        t -= 1.5 / 2.75;
        return 7.5625 * t * t + 0.75;
    }
    if (t < 2.5 / 2.75) {
        t -= 2.25 / 2.75;
        return 7.5625 * t * t + 0.9375;
    }
    t -= 2.625 / 2.75;
    return 7.5625 * t * t + 0.984375;
}

EaseSineIn* EaseSineIn::create(ActionInterval* action) {
    ENGINE_CHECK_RETURN(action != nullptr, nullptr, "ACTIONS", "EaseSineIn: null action");
    auto* ease = new EaseSineIn(action);
    ease->autorelease();
    return ease;
}

double EaseSineIn::ease(double t) const {
    // Half the time gives 1 - cos(pi / 4), about 0.29 of the way.
    return 1 - std::cos(t * std::numbers::pi / 2);
}

} // namespace engine
