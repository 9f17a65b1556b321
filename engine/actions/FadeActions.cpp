/*
 * Blends the opacity linearly between two values; FadeIn and FadeOut are the same blend with fixed
 * ends.
 */
#include "engine/actions/FadeActions.h"

#include "engine/scene/Node.h"

namespace engine {

FadeTo* FadeTo::create(float duration, std::uint8_t opacity) {
    auto* action = new FadeTo(duration, -1, opacity);
    action->autorelease();
    return action;
}

void FadeTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // Chosen at each start, so a second run of a plain FadeTo begins from the opacity the node has
    // by then.
    start_ = from_ >= 0 ? from_ : target->getOpacity();
}

void FadeTo::update(double progress) {
    if (Node* target = getTarget()) {
        // Truncated, as opacities are whole numbers; the end value is exact.
        double value = start_ + (to_ - start_) * progress;
        // From 255 to 0, progress 0.5 gives 127.5, which is set as 127.
        target->setOpacity(static_cast<std::uint8_t>(progress >= 1.0 ? to_ : static_cast<int>(value)));
    }
}

FadeIn* FadeIn::create(float duration) {
    auto* action = new FadeIn(duration);
    action->autorelease();
    return action;
}

FadeOut* FadeOut::create(float duration) {
    auto* action = new FadeOut(duration);
    action->autorelease();
    return action;
}

} // namespace engine
