/*
 * Moves a node's x and y scales in a straight line from the values read at the start to the end
 * values: from 1 to 3, progress 0.25 gives 1.5.
 */
#include "engine/actions/ScaleTo.h"

#include "engine/scene/Node.h"

namespace engine {

ScaleTo* ScaleTo::create(float duration, float scale) {
    return create(duration, scale, scale);
}

ScaleTo* ScaleTo::create(float duration, float scaleX, float scaleY) {
    auto* action = new ScaleTo(duration, scaleX, scaleY);
    action->autorelease();
    return action;
}

void ScaleTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // Read on each start, so a repeated run scales from wherever the node is then.
    startX_ = target->getScaleX();
    startY_ = target->getScaleY();
}

void ScaleTo::update(double progress) {
    if (Node* target = getTarget()) {
        target->setScaleX(static_cast<float>(startX_ + (endX_ - startX_) * progress));
        target->setScaleY(static_cast<float>(startY_ + (endY_ - startY_) * progress));
    }
}

} // namespace engine
