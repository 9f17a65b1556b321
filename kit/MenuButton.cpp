/*
 * Builds buttons from a sprite frame and wraps a single item in a placed menu; boundingSize
 * measures the resulting nodes.
 */
#include "kit/MenuButton.h"

#include "engine/scene/Menu.h"
#include "engine/scene/MenuItemSprite.h"
#include "engine/scene/Sprite.h"

namespace game {

engine::MenuItemSprite* createButton(const char* frameName, float scale, engine::MenuHandler handler) {
    engine::Sprite* normal = engine::Sprite::createWithSpriteFrameName(frameName);
    engine::Sprite* pressed = engine::Sprite::createWithSpriteFrameName(frameName);
    // Checked before the tint below, which needs a sprite.
    if (normal == nullptr || pressed == nullptr) {
        return nullptr;
    }
    // The tint multiplies the picture's colours, darkening it to about 65 percent (166 / 255).
    pressed->setColor({166, 166, 166});
    // The null third image means the button has no separate disabled picture.
    engine::MenuItemSprite* button =
        engine::MenuItemSprite::create(normal, pressed, nullptr, std::move(handler));
    button->setScale(scale);
    return button;
}

engine::Menu* createMenuAt(engine::MenuItem* item, engine::Point centre) {
    engine::Menu* menu = engine::Menu::create({item});
    menu->setPosition(centre);
    return menu;
}

engine::Size boundingSize(const engine::Node* node) {
    return node ? node->boundingBox().size : engine::Size();
}

} // namespace game
