/*
 * Finds a button by two tag lookups, first the menu and then the item in it, and puts a sprite at
 * its top right. addPulsingBadge runs an endless scale loop on the sprite addMarkOnButton returns.
 * The sprite is a child of the screen, not of the button, so it does not follow a button that
 * moves later.
 */
#include "screens/MenuBadge.h"

#include "engine/actions/Repeat.h"
#include "engine/actions/ScaleTo.h"
#include "engine/actions/Sequence.h"
#include "engine/scene/Node.h"
#include "engine/scene/Sprite.h"

namespace game {

engine::Sprite* addMarkOnButton(engine::Node* screen, int menuTag, int itemTag, const char* frameName,
                                float scale, float widthsIn, int zOrder, int tag) {
    engine::Node* menu = screen->getChildByTag(menuTag);
    engine::Node* item = menu ? menu->getChildByTag(itemTag) : nullptr;
    if (item == nullptr) {
        return nullptr;
    }
    engine::Sprite* mark = engine::Sprite::createWithSpriteFrameName(frameName);
    if (mark == nullptr) {
        return nullptr;
    }
    mark->setScale(scale);
    // The item's box in the menu's own space, moved by the menu's position.
    engine::Rect box = item->boundingBox();
    engine::Point at = menu->getPosition();
    // The mark must already be scaled here, because its bounding box supplies the width. With the
    // menu at x 100, the item's right edge at 50, a mark 40 wide and widthsIn 0.25, x becomes 100
    // + 50 - 10 = 140.
    mark->setPosition(at.x + box.getMaxX() - widthsIn * mark->boundingBox().size.width, at.y + box.getMaxY());
    screen->addChild(mark, zOrder, tag);
    return mark;
}

engine::Sprite* addPulsingBadge(engine::Node* screen, int menuTag, int itemTag, const char* frameName,
                                float scale, int zOrder, int tag) {
    engine::Sprite* badge = addMarkOnButton(screen, menuTag, itemTag, frameName, scale, 0.1f, zOrder, tag);
    if (badge) {
        badge->runAction(engine::RepeatForever::create(engine::Sequence::create(
            {engine::ScaleTo::create(0.8f, 0.8f), engine::ScaleTo::create(0.8f, 1.0f)})));
    }
    return badge;
}

} // namespace game
