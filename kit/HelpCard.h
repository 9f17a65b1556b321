// The how-to-play card, shown by the game's tap-to-start overlay and by the title's help.
#pragma once

namespace engine {
class Sprite;
}

namespace game {

/// The how-to-play card ("help_help.png"), autoreleased, or null when its frame is missing. Where the
/// host tilts the device with keys, the card names them along its bottom edge.
engine::Sprite* createHelpCard();

} // namespace game
