#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/GameLauncher.h"
#include "engine/platform/desktop/InputScript.h"
#include "engine/platform/desktop/TiltEmulator.h"
#include "engine/platform/web/WebCanvasView.h"
#include "engine/platform/web/WebInput.h"

namespace pim {

/// The game in a browser page. It plays on the browser's frame callback, with the page's canvas as
/// the screen and the page's input as the phone's: the real time between two frames is the frame's
/// time, so any screen rate plays at the game's speed. With a replay it plays the recorded run
/// instead, in exact 1/60 s frames as the desktop player does, as fast as the page can draw,
/// checking every recorded state, on saved data of its own.
class WebPlayer {
public:
    WebPlayer() = default;
    ~WebPlayer();
    WebPlayer(const WebPlayer&) = delete;
    WebPlayer& operator=(const WebPlayer&) = delete;

    /// How a replay is played.
    enum class ReplaySpeed {
        RealTime, ///< 60 frames a second, as the run was played
        Fast,     ///< as many frames as fit in each of the browser's frames
    };

    /// How the game starts.
    struct Options {
        std::string replay; ///< a replay file in the page's file system, empty for play
        ReplaySpeed speed = ReplaySpeed::RealTime;
        /// The replay plays on the page's saved data (kept in the browser) rather than on its own.
        bool replayOnSavedData = false;
        /// Each replayed frame waits until the browser has drawn it, so that the frame times it
        /// reports hold the drawing too (for the benchmark).
        bool timedFrames = false;
    };

    /// Launches the game. False (said on the page) when the game cannot run.
    bool start(const Options& options);
    /// One frame of the browser's.
    void frame();

    /// What is on the screen: "title", "game", "result" or "" (a transition, or nothing yet).
    static std::string screen();
    /// The agent's position in its room, in points; false when no room is in play.
    static bool agentPosition(float& x, float& y);
    /// The room in play (1 to 15), or 0.
    static int room();
    /// Draws the next frame as usual and writes it as a PNG to `path` then.
    void requestScreenshot(const std::string& path) { screenshot_ = path; }

private:
    bool loadReplay(const Options& options, game::LaunchSettings& settings);
    void playFrame();
    void replayFrames();
    bool replayFrame();
    void applyReplayEvent(const engine::ScriptEvent& event);
    void visibilityChanged(bool hidden);
    void finishReplay();
    void takeScreenshot();

    game::GameLauncher launcher_;
    std::unique_ptr<engine::WebCanvasView> view_;
    std::unique_ptr<engine::WebInput> input_;
    double lastFrameTime_ = 0;
    std::string screenshot_;

    // A replay.
    bool replaying_ = false;
    ReplaySpeed replaySpeed_ = ReplaySpeed::RealTime;
    bool timedFrames_ = false;
    double replayClock_ = 0; ///< real seconds of replay not yet played
    std::string replayFile_;
    engine::InputScript script_;
    std::size_t scriptNext_ = 0;
    engine::TiltEmulator replayTilt_;
    long replayFrame_ = 0;
    long lastMatchedFrame_ = -1;
    bool replayDone_ = false;
    std::string replayProblem_;
    std::map<int, std::vector<double>> replayFrameMilliseconds_; ///< by room: each frame's time, drawing included
};

} // namespace pim
