/*
 * Carries out the requests the game sends to its host by name. The argument is turned into text
 * once, and that text goes to the host log first and then to the action. Two names get a desktop
 * action through SDL; the rest end as a debug log line.
 */
#include "desktop/DesktopHostBridge.h"

#include <SDL.h>

#include <cstring>
#include <string>

#include "engine/base/Log.h"
#include "engine/platform/desktop/HostLog.h"

namespace {

constexpr const char* kTag = "NativeInterface";

// A Text argument with a null pointer gives an empty string, because a std::string may not be
// built from null. An Integer of 42 gives "42".
std::string describe(const game::HostArgument& argument) {
    switch (argument.kind) {
    case game::HostArgument::Kind::None:
        return {};
    case game::HostArgument::Kind::Integer:
        return std::to_string(argument.integer);
    case game::HostArgument::Kind::Text:
        return argument.text ? argument.text : "";
    }
    return {};
}

} // namespace

void DesktopHostBridge::request(const char* method, const char*, const game::HostArgument& argument) {
    std::string args = describe(argument);
    engine::writeHostLogLine(method, args);
    if (std::strcmp(method, "launchUrl") == 0) {
        // A run with no display (headless, a soak, CI) must not start a browser.
        if (!SDL_WasInit(SDL_INIT_VIDEO)) {
            engine::log(engine::LogPriority::Debug, kTag, "launchUrl: %s (not opened: no display)", args.c_str());
        } else if (SDL_OpenURL(args.c_str()) != 0) {
            engine::log(engine::LogPriority::Warn, kTag, "launchUrl: cannot open %s: %s", args.c_str(), SDL_GetError());
        } else {
            engine::log(engine::LogPriority::Debug, kTag, "launchUrl: opened %s", args.c_str());
        }
        return;
    }
    if (std::strcmp(method, "launchTwitter") == 0) {
        // SDL_SetClipboardText returns 0 on success, so a failed copy takes the same branch as a
        // run with no display.
        if (SDL_WasInit(SDL_INIT_VIDEO) && SDL_SetClipboardText(args.c_str()) == 0) {
            engine::log(engine::LogPriority::Debug, kTag, "launchTwitter: share text copied to the clipboard: %s",
                        args.c_str());
        } else {
            engine::log(engine::LogPriority::Debug, kTag, "launchTwitter: %s", args.c_str());
        }
        return;
    }
    engine::log(engine::LogPriority::Debug, kTag, "%s%s%s", method, args.empty() ? "" : " ", args.c_str());
}
