/*
 * Builds animations from lists of sprite frames. The Array version filters its elements by type
 * and passes the rest to the vector version, which appends them through addSpriteFrame().
 */
#include "engine/actions/Animation.h"

#include "engine/base/Array.h"
#include "engine/base/Log.h"

namespace engine {

Animation* Animation::createWithSpriteFrames(const std::vector<SpriteFrame*>& frames, float delay) {
    auto* animation = new Animation();
    animation->delay_ = delay;
    for (SpriteFrame* frame : frames) {
        animation->addSpriteFrame(frame);
    }
    animation->autorelease();
    return animation;
}

Animation* Animation::createWithSpriteFrames(const Array* frames, float delay) {
    std::vector<SpriteFrame*> list;
    // A null array gives an animation without frames, whose duration is 0.
    if (frames != nullptr) {
        for (Ref* object : *frames) {
            auto* frame = dynamic_cast<SpriteFrame*>(object);
            if (frame == nullptr) {
                log(LogPriority::Error, "ACTIONS",
                    "Animation: an element of the array is not a sprite frame");
                continue;
            }
            list.push_back(frame);
        }
    }
    return createWithSpriteFrames(list, delay);
}

void Animation::addSpriteFrame(SpriteFrame* frame) {
    ENGINE_CHECK(frame != nullptr, "ACTIONS", "Animation: null frame skipped");
    // Each frame lengthens getDuration() by one delay: 5 frames at 0.1 s last 0.5 s.
    frames_.emplace_back(frame);
}

} // namespace engine
