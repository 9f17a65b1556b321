/*
 * Turns a node's rotation linearly with progress, either to a fixed angle or by a given amount.
 * Both actions read the node's angle in startWithTarget, so update relies on that call having come
 * first.
 */
#include "engine/actions/RotateActions.h"

#include <cmath>

#include "engine/scene/Node.h"

namespace engine {

RotateTo* RotateTo::create(float duration, float degrees) {
    auto* action = new RotateTo(duration, degrees);
    action->autorelease();
    return action;
}

void RotateTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // The turn from the current angle to the destination, reduced to (-180, 180].
    double difference = std::fmod(static_cast<double>(destination_) - target->getRotation(), 360.0);
    // From 350 to 10, fmod gives -340, which becomes 20; start_ is then -10, so the node runs from
    // -10 up to 10 instead of back through 340 degrees.
    if (difference > 180) {
        difference -= 360;
    } else if (difference <= -180) {
        difference += 360;
    }
    difference_ = static_cast<float>(difference);
    start_ = destination_ - difference_;
}

void RotateTo::update(double progress) {
    if (Node* target = getTarget()) {
        // The end sets the destination as given, free of rounding in the sum.
        target->setRotation(progress >= 1.0 ? destination_
                                            : static_cast<float>(start_ + difference_ * progress));
    }
}

RotateBy* RotateBy::create(float duration, float degrees) {
    auto* action = new RotateBy(duration, degrees);
    action->autorelease();
    return action;
}

void RotateBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = target->getRotation();
}

void RotateBy::update(double progress) {
    if (Node* target = getTarget()) {
        target->setRotation(static_cast<float>(start_ + angle_ * progress));
    }
}

} // namespace engine
