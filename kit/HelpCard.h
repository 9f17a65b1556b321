#pragma once

namespace engine {
class Sprite;
}

/// The how-to-play card ("help_help.png"), autoreleased, or null when its frame is missing. Where the
/// host tilts the device with keys, the card names them along its bottom edge.
engine::Sprite* createHelpCard();
