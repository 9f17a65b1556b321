#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "engine/platform/desktop/DeviceProfile.h"

namespace pim {

/// What the command line asks of the player.
struct PlayerOptions {
    engine::DeviceProfile device = engine::defaultDeviceProfile();
    bool headless = false;
    std::optional<long> frames; ///< stop after this many frames
    std::string screenshot;     ///< PNG of the last frame
    std::string dataDir;        ///< saved data; empty: defaultDataDirectory()
    std::string input;          ///< timed input script
    std::string hostLog;        ///< one line per host request
    std::string assetsDir;      ///< resource root; empty: the built-in default
    std::optional<long> seed;   ///< seeds the random numbers
    bool showcase = false;      ///< run the engine showcase instead of the game
    std::optional<int> room;    ///< start a run directly in this room (1 to 15)
    bool help = false;
};

struct ParsedOptions {
    PlayerOptions options;
    std::string error; ///< empty when the command line was understood
};

/// Reads the arguments after the program name. Accepts "--name value" and "--name=value".
ParsedOptions parsePlayerOptions(std::span<const std::string_view> args);
/// The text printed by --help.
std::string playerUsage();
/// $XDG_DATA_HOME/pim, else $HOME/.local/share/pim, else ./pim-data.
std::string defaultDataDirectory();

} // namespace pim
