// The game's buttons and the one-item menus that hold them.
#pragma once

#include "engine/base/Geometry.h"
#include "engine/scene/MenuItem.h"

namespace engine {
class Menu;
class MenuItemSprite;
} // namespace engine

namespace game {

/// A button as every screen makes them: a menu item of two sprites of one frame, the one shown
/// while pressed tinted (166, 166, 166), scaled by `scale`. Autoreleased; null (logged by the frame
/// cache) when the frame is missing.
engine::MenuItemSprite* createButton(const char* frameName, float scale, engine::MenuHandler handler);

/// A menu holding `item` alone, placed so that the item's centre is at `centre`; autoreleased. A null
/// item gives an empty menu.
engine::Menu* createMenuAt(engine::MenuItem* item, engine::Point centre);

/// The width and height of a node's bounding box (zero for null).
engine::Size boundingSize(const engine::Node* node);

} // namespace game
