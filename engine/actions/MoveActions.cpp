/*
 * Places the node at its start point plus delta times progress; MoveTo works out that delta anew
 * at each start.
 */
#include "engine/actions/MoveActions.h"

#include "engine/scene/Node.h"

namespace engine {

MoveBy* MoveBy::create(float duration, const Point& delta) {
    auto* action = new MoveBy(duration, delta);
    action->autorelease();
    return action;
}

void MoveBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = target->getPosition();
}

void MoveBy::update(double progress) {
    if (Node* target = getTarget()) {
        // Computed from the start point, not added to the current position, so rounding does not
        // build up over the frames.
        target->setPosition(static_cast<float>(start_.x + delta_.x * progress),
                            static_cast<float>(start_.y + delta_.y * progress));
    }
}

MoveTo* MoveTo::create(float duration, const Point& destination) {
    auto* action = new MoveTo(duration, destination);
    action->autorelease();
    return action;
}

void MoveTo::startWithTarget(Node* target) {
    MoveBy::startWithTarget(target);
    // Needs the start_ just read by the base call: from (10, 0) to (30, 5) the delta is (20, 5).
    delta_ = destination_ - start_;
}

} // namespace engine
