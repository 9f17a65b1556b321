/*
 * Keeps the target and run serial by which containers tell whether a run is still going, and lets
 * an instant action execute once per run.
 */
#include "engine/actions/Action.h"

namespace engine {

void Action::startWithTarget(Node* target) {
    target_ = target;
    ++runSerial_;
}

void Action::stop() {
    target_ = nullptr;
}

void ActionInstant::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    done_ = false;
}

void ActionInstant::step(float dt) {
    (void)dt;
    update(1);
}

void ActionInstant::update(double progress) {
    (void)progress;
    if (done_) {
        return;
    }
    // Set before the call: a restart from inside execute() clears it again, and that must not be
    // overwritten afterwards.
    done_ = true;
    execute();
}

} // namespace engine
