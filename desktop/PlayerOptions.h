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
    bool deviceGiven = false; ///< --device was on the command line
    bool headless = false;
    std::optional<long> frames; ///< stop after this many frames
    std::string screenshot;     ///< PNG of the last frame
    std::string dataDir;        ///< saved data; empty: defaultDataDirectory()
    bool dataDirIsTemporary = false; ///< dataDir was made for this run, and goes with it
    std::string input;          ///< timed input script
    std::string hostLog;        ///< one line per host request
    std::string assetsDir;      ///< resource root; empty: the built-in default
    std::optional<long> seed;   ///< seeds the random numbers
    bool showcase = false;      ///< run the engine showcase instead of the game
    std::optional<int> room;    ///< start a run directly in this room (1 to 15)
    std::string record;         ///< write the run as a replay here
    std::string replay;         ///< play this replay and check that it goes as recorded
    bool demo = false;          ///< play the device's committed full-run replay
    std::string autoplay;       ///< play the game with the room plans of this directory
    std::string shots;          ///< a directory: a PNG every kShotInterval frames and at the end
    bool help = false;

    /// Frames between two pictures of --shots (five seconds).
    static constexpr long kShotInterval = 300;
};

struct ParsedOptions {
    PlayerOptions options;
    std::string error; ///< empty when the command line was understood
};

/// Reads the arguments after the program name. Accepts "--name value" and "--name=value".
ParsedOptions parsePlayerOptions(std::span<const std::string_view> args);
/// Turns --demo and --replay into the run they ask for: the replay's file becomes the input and its
/// header sets the device, the seed and where the run starts. A recorded, replayed or autoplayed run
/// starts from no saved data (a replay does not hold the data its run began with, and such a run is
/// not the player's own): without --data-dir it gets a new temporary directory, which the player
/// removes at its end. --record gets a seed it can write
/// down. Returns what is wrong (empty when nothing is), for instance a replay without a header or
/// a --device that contradicts the replay's.
std::string resolveReplayOptions(PlayerOptions& options);
/// Where the committed replays are: DIR/<device>/full-run.replay and DIR/<device>/room-NN.replay.
std::string replaysDirectory();
/// The text printed by --help.
std::string playerUsage();
/// $XDG_DATA_HOME/pim, else $HOME/.local/share/pim, else ./pim-data.
std::string defaultDataDirectory();

} // namespace pim
