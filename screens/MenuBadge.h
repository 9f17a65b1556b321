// The marks and badges the screens put on their buttons.
#pragma once

namespace engine {
class Node;
class Sprite;
} // namespace engine

namespace game {

/// Where a mark stands on a button of a menu of `screen`: the sprite `frameName` at scale `scale`,
/// centred on the top edge of the item tagged `itemTag` inside the child menu tagged `menuTag`,
/// `widthsIn` of the mark's own width in from the item's right edge. Added to `screen` with the
/// given z-order and tag and returned; null (nothing added) when the menu, the item or the frame
/// is missing.
engine::Sprite* addMarkOnButton(engine::Node* screen, int menuTag, int itemTag, const char* frameName,
                                float scale, float widthsIn, int zOrder, int tag);

/// The same mark one tenth of its width in, pulsing for ever between scales 0.8 and 1.0 (0.8 s
/// each way; the pulse replaces the initial scale).
engine::Sprite* addPulsingBadge(engine::Node* screen, int menuTag, int itemTag, const char* frameName,
                                float scale, int zOrder, int tag);

} // namespace game
