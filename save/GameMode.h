// The game modes of a run.
#pragma once

namespace game {

/// The mode of a run; it selects the family of saved records. Every run is started in the normal mode.
enum _GameMode : int {
    GameModeNormal = 0,
    GameModePremium = 1,
};

} // namespace game
