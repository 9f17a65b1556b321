// Frame-by-frame animations from frames of the sprite-frame cache.

#include <string>

#include "engine/actions/Animate.h"
#include "engine/actions/Animation.h"
#include "engine/base/Array.h"
#include "engine/base/IndexedName.h"
#include "engine/base/String.h"
#include "engine/scene/MenuItemSprite.h"
#include "engine/scene/Node.h"
#include "engine/scene/SpriteFrameCache.h"
#include "kit/CommonFunction.h"

namespace game {

namespace {

// Expects frames already looked up, in playing order; each is shown for the same delay.
engine::Animate* animateFrames(engine::Array* frames, float delay) {
    engine::Animation* animation = engine::Animation::createWithSpriteFrames(frames, delay);
    // Without this setting the sprite would return to its earlier picture at the end, undoing what
    // setNodeFrameName does.
    animation->setRestoreOriginalFrame(false);
    return engine::Animate::create(animation);
}

// Leaves the array unchanged when the cache has no such frame, which is how setNodeFrameName can
// tell failure from an empty array.
void appendFrame(engine::Array* frames, const std::string& name) {
    if (engine::SpriteFrame* frame = engine::SpriteFrameCache::instance().spriteFrameByName(name)) {
        frames->addObject(frame);
    }
}

} // namespace

engine::Animate* CommonFunction::createFrameAnimate(const char* pattern, int first, int last, float delay) {
    engine::Array* frames = engine::Array::create();
    int step = first <= last ? 1 : -1;
    // The sign of the step picks the end test, so 5 to 3 visits 5, 4, 3 and equal bounds visit one
    // index.
    for (long i = first; step > 0 ? i <= last : i >= last; i += step) {
        appendFrame(frames, engine::formatIndexedName(pattern ? pattern : "", static_cast<int>(i)));
    }
    return animateFrames(frames, delay);
}

// A null array of names still reaches animateFrames, with no frames; entries of another type are
// ignored.
engine::Animate* CommonFunction::createFrameAnimate(engine::Array* names, float delay) {
    engine::Array* frames = engine::Array::create();
    if (names) {
        for (engine::Ref* item : *names) {
            if (auto* name = dynamic_cast<engine::String*>(item)) {
                appendFrame(frames, name->getString());
            }
        }
    }
    return animateFrames(frames, delay);
}

void CommonFunction::setNodeFrameName(engine::Node* node, const char* frameName) {
    if (!node || !frameName) {
        return;
    }
    engine::Array* frames = engine::Array::create();
    appendFrame(frames, frameName);
    // Stopping here leaves the node's present picture alone.
    if (frames->empty()) {
        return; // the cache has already said which frame is missing
    }
    // A single frame held for a sixtieth of a second; since the original is not restored, the node
    // keeps it.
    node->runAction(animateFrames(frames, 1.0f / 60.0f));
}

void CommonFunction::setNodeFrameName(engine::MenuItemSprite* menuItem, const char* frameName) {
    if (!menuItem || !frameName) {
        return;
    }
    // Each image runs its own action, and a null image is skipped by the node overload.
    setNodeFrameName(menuItem->getNormalImage(), frameName);
    setNodeFrameName(menuItem->getSelectedImage(), frameName);
    setNodeFrameName(menuItem->getDisabledImage(), frameName);
}

} // namespace game
