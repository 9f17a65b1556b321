/*
 * Turns the command line into player options, installs the host bridge and runs the player, whose
 * result goes to endProcess(). Bad options end with status 2 and a message on stderr; a help
 * request prints the usage and ends with 0.
 */
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "desktop/DesktopHostBridge.h"
#include "desktop/Player.h"
#include "desktop/PlayerOptions.h"

int main(int argc, char** argv) {
    std::vector<std::string_view> args(argv + 1, argv + argc);
    pim::ParsedOptions parsed = pim::parsePlayerOptions(args);
    if (!parsed.error.empty()) {
        std::fprintf(stderr, "pim: %s\n", parsed.error.c_str());
        return 2;
    }
    if (parsed.options.help) {
        std::fputs(pim::playerUsage().c_str(), stdout);
        return 0;
    }
    if (std::string error = pim::resolveReplayOptions(parsed.options); !error.empty()) {
        std::fprintf(stderr, "pim: %s\n", error.c_str());
        return 2;
    }
    // Static, because setDesktopHostBridge() is given the bare address and the bridge has to
    // outlive the player.
    static DesktopHostBridge bridge;
    setDesktopHostBridge(&bridge);
    pim::Player player(parsed.options);
    pim::endProcess(player.run(pim::launchSettingsFor(parsed.options), pim::Player::Ending::ProcessEnds));
}
