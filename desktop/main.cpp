#include <cstdio>
#include <memory>
#include <string_view>
#include <vector>

#include "app/CommonFunction.h"
#include "app/GameApplication.h"
#include "desktop/DesktopHostBridge.h"
#include "desktop/Player.h"
#include "desktop/PlayerOptions.h"
#include "desktop/ShowcaseApplication.h"
#include "engine/director/NotificationCenter.h"

namespace {

/// What `pim` plays: the game, or with --showcase the engine showcase.
pim::PlayedGame playedGame(const pim::PlayerOptions& options) {
    if (options.showcase) {
        return {.createApplication = [] { return std::make_unique<pim::ShowcaseApplication>(); },
                .surfaceRecreated = {}};
    }
    static DesktopHostBridge bridge;
    setDesktopHostBridge(&bridge);
    if (options.seed) {
        CommonFunction::seedRandom(*options.seed);
    }
    return {.createApplication = [] { return std::make_unique<GameApplication>(); },
            // What the game's renderer entry does when the host makes its surface again.
            .surfaceRecreated =
                [] {
                    engine::NotificationCenter::instance().postNotification("event_come_to_foreground",
                                                                            nullptr);
                }};
}

} // namespace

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
    pim::Player player(parsed.options);
    return player.run(playedGame(parsed.options));
}
