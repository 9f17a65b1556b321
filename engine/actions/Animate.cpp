/*
 * Maps the progress of a run to a frame index and gives the sprite a new frame when that index
 * changes. The start remembers the frame shown before, and stop() puts it back if the animation
 * asks for it, even when the run is cut short.
 */
#include "engine/actions/Animate.h"

#include <algorithm>
#include <cmath>

#include "engine/base/Log.h"
#include "engine/scene/Sprite.h"

namespace engine {

Animate* Animate::create(Animation* animation) {
    ENGINE_CHECK_RETURN(animation != nullptr, nullptr, "ACTIONS", "Animate: null animation");
    auto* action = new Animate(animation);
    action->autorelease();
    return action;
}

// The length is read once, here. Frames added to the animation later change how the time is
// divided, not how long this action lasts.
Animate::Animate(Animation* animation) : ActionInterval(animation->getDuration()), animation_(animation) {}

void Animate::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    auto* sprite = dynamic_cast<Sprite*>(target);
    if (sprite == nullptr) {
        log(LogPriority::Error, "ACTIONS", "Animate: the target is not a sprite");
    }
    originalFrame_ = sprite != nullptr ? sprite->displayFrame() : nullptr;
    anyShown_ = false;
    shown_ = 0;
}

void Animate::stop() {
    auto* sprite = dynamic_cast<Sprite*>(getTarget());
    // This has to precede the base call, which forgets the target.
    if (sprite != nullptr && animation_->getRestoreOriginalFrame() && originalFrame_) {
        sprite->setDisplayFrame(originalFrame_.get());
    }
    originalFrame_.reset();
    ActionInterval::stop();
}

void Animate::update(double progress) {
    auto* sprite = dynamic_cast<Sprite*>(getTarget());
    const auto& frames = animation_->getFrames();
    if (sprite == nullptr || frames.empty()) {
        return;
    }
    // Frame i is shown from i / n of the way on; the last one stays to the end.
    const std::size_t count = frames.size();
    auto index = static_cast<std::size_t>(std::max(0.0, std::floor(progress * static_cast<double>(count))));
    // With 4 frames, progress 0.6 gives floor(2.4) = 2, while progress 1 gives 4 and is brought
    // down to 3.
    index = std::min(index, count - 1);
    // Without anyShown_ the first frame would be skipped, as shown_ starts at 0 too.
    if (!anyShown_ || index != shown_) {
        anyShown_ = true;
        shown_ = index;
        sprite->setDisplayFrame(frames[index].get());
    }
}

} // namespace engine
