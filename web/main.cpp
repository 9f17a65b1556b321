#include <emscripten.h>

#include <cstdio>
#include <string>
#include <string_view>

#include "web/WebHostBridge.h"
#include "web/WebPlayer.h"

namespace {

pim::WebPlayer* gPlayer = nullptr;
std::string gText; ///< what the last text-valued export returned (valid until the next call)

void frame() {
    gPlayer->frame();
}

} // namespace

// What the page (and its tests) may ask of the running game.
extern "C" {

EMSCRIPTEN_KEEPALIVE const char* pim_web_screen() {
    gText = pim::WebPlayer::screen();
    return gText.c_str();
}

/// "x y" of the agent in its room, in points, or "" with no room in play.
EMSCRIPTEN_KEEPALIVE const char* pim_web_agent_position() {
    float x = 0, y = 0;
    gText.clear();
    if (pim::WebPlayer::agentPosition(x, y)) {
        char text[64];
        std::snprintf(text, sizeof text, "%.3f %.3f", x, y);
        gText = text;
    }
    return gText.c_str();
}

/// Writes the next frame drawn as a PNG to `path` in the page's file system; the page hears of it
/// through Module.pimScreenshotTaken(path, written).
EMSCRIPTEN_KEEPALIVE void pim_web_screenshot(const char* path) {
    if (gPlayer) {
        gPlayer->requestScreenshot(path);
    }
}

} // extern "C"

// Arguments (from the page): --replay FILE plays a recorded run from the page's file system, at
// real speed, or with --fast as fast as the page can draw; --saved-data plays it on the page's saved
// data instead of data of its own; --timed has each frame's time hold its drawing.
int main(int argc, char** argv) {
    pim::WebPlayer::Options options;
    for (int i = 1; i < argc; ++i) {
        if (std::string_view(argv[i]) == "--fast") {
            options.speed = pim::WebPlayer::ReplaySpeed::Fast;
        } else if (std::string_view(argv[i]) == "--timed") {
            options.timedFrames = true;
        } else if (std::string_view(argv[i]) == "--saved-data") {
            options.replayOnSavedData = true;
        } else if (std::string_view(argv[i]) == "--replay" && i + 1 < argc) {
            options.replay = argv[++i];
        } else {
            std::fprintf(stderr, "pim: unknown argument %s\n", argv[i]);
        }
    }
    static WebHostBridge bridge;
    setDesktopHostBridge(&bridge);
    static pim::WebPlayer player;
    if (!player.start(options)) {
        return 1;
    }
    gPlayer = &player;
    // The browser's frame callback drives the game; main returns and the page keeps running.
    emscripten_set_main_loop(frame, 0, false);
    return 0;
}
