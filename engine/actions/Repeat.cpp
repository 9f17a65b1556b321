#include "engine/actions/Repeat.h"

#include <algorithm>
#include <cmath>

#include "engine/base/Log.h"

namespace engine {

Repeat* Repeat::create(FiniteTimeAction* action, unsigned times) {
    ENGINE_CHECK_RETURN(action != nullptr, nullptr, "ACTIONS", "Repeat: null action");
    auto* repeat = new Repeat(action, times);
    repeat->autorelease();
    return repeat;
}

Repeat::Repeat(FiniteTimeAction* action, unsigned times)
    : ActionInterval(action->getDuration() * times), inner_(action), times_(times) {}

void Repeat::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    cycle_ = 0;
    innerRunning_ = false;
    if (times_ > 0) {
        innerRunning_ = true;
        inner_->startWithTarget(target);
    }
}

void Repeat::stop() {
    if (innerRunning_ && inner_->getTarget() != nullptr) {
        inner_->stop();
    }
    innerRunning_ = false;
    ActionInterval::stop();
}

void Repeat::update(double progress) {
    Node* target = getTarget();
    if (target == nullptr || times_ == 0) {
        return;
    }
    const std::uint32_t serial = getRunSerial();
    const bool atEnd = progress >= 1.0;
    const double cycleLength = inner_->getDuration();
    const double now = progress * getDuration();
    while (cycle_ < times_) {
        if (!innerRunning_) {
            innerRunning_ = true;
            inner_->startWithTarget(target);
            if (!isRunning(serial)) {
                return;
            }
        }
        const double cycleStart = cycleLength * cycle_;
        if (atEnd || now + kTimeTolerance >= cycleStart + cycleLength) {
            // The cycle is over: finish it and carry the rest of the time into the next one.
            inner_->update(1.0);
            if (!isRunning(serial)) {
                return;
            }
            inner_->stop();
            innerRunning_ = false;
            ++cycle_;
            continue;
        }
        inner_->update(std::clamp((now - cycleStart) / cycleLength, 0.0, 1.0));
        return;
    }
}

RepeatForever* RepeatForever::create(ActionInterval* action) {
    ENGINE_CHECK_RETURN(action != nullptr, nullptr, "ACTIONS", "RepeatForever: null action");
    auto* repeat = new RepeatForever(action);
    repeat->autorelease();
    return repeat;
}

RepeatForever::RepeatForever(ActionInterval* action) : inner_(action) {}

void RepeatForever::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    inner_->startWithTarget(target);
}

void RepeatForever::stop() {
    if (inner_->getTarget() != nullptr) {
        inner_->stop();
    }
    Action::stop();
}

void RepeatForever::step(float dt) {
    Node* target = getTarget();
    if (target == nullptr) {
        return;
    }
    const std::uint32_t serial = getRunSerial();
    inner_->step(dt);
    // A cycle of no length runs once per frame; a longer one hands what is left of the frame to the
    // next cycle, as many cycles as the frame holds, up to kMaxCyclesPerStep. Beyond that (a step of
    // absurd length, say from a huge rate) the whole cycles are skipped: the cycle goes on where the
    // time puts it, without running their call-backs, so no step can loop without end.
    unsigned cycles = 0;
    while (isRunning(serial) && inner_->isDone()) {
        const double duration = inner_->getDuration();
        double rest = std::max(0.0, inner_->getElapsed() - duration);
        if (!std::isfinite(rest)) {
            rest = 0;
        } else if (++cycles >= kMaxCyclesPerStep && duration > 0) {
            rest = std::fmod(rest, duration);
        }
        inner_->stop();
        inner_->startWithTarget(target);
        if (!isRunning(serial) || duration <= 0) {
            return;
        }
        inner_->step(static_cast<float>(rest));
    }
}

} // namespace engine
