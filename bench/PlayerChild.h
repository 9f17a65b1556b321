#pragma once

#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "desktop/DesktopHostBridge.h"
#include "desktop/Player.h"
#include "desktop/PlayerOptions.h"

/// The desktop player of a benchmark's child process, set up as `pim ARGS` would be.
struct PlayerChild {
    pim::PlayerOptions options;
    game::LaunchSettings settings;
};

/// Reads `args` as the player's command line (replays resolved as `pim` does) and installs the
/// desktop host bridge; a command line the player would refuse stops the child (status 1).
inline PlayerChild preparePlayerChild(const std::vector<std::string_view>& args) {
    pim::ParsedOptions parsed = pim::parsePlayerOptions(args);
    if (parsed.error.empty()) {
        parsed.error = pim::resolveReplayOptions(parsed.options);
    }
    if (!parsed.error.empty()) {
        std::fprintf(stderr, "%s\n", parsed.error.c_str());
        std::exit(1);
    }
    static DesktopHostBridge bridge;
    setDesktopHostBridge(&bridge);
    return {parsed.options, pim::launchSettingsFor(parsed.options)};
}
