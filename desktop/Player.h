#pragma once

#include <memory>
#include <string>

#include "app/GameLauncher.h"
#include "desktop/Autopilot.h"
#include "desktop/PlayerOptions.h"
#include "desktop/ReplayRecorder.h"
#include "engine/platform/desktop/InputScript.h"
#include "engine/platform/desktop/TiltEmulator.h"

namespace engine {
class GLView;
class SdlWindowView;
} // namespace engine

struct _SDL_GameController;
union SDL_Event;

namespace pim {

/// How the game starts for these options: the paths, the device's platform, the seed, and what
/// runs first (--showcase: the engine showcase).
game::LaunchSettings launchSettingsFor(const PlayerOptions& options);

/// The desktop host: it owns the view (a window or a headless context), feeds the director one
/// 1/60 s frame at a time with the mouse as the finger, the keyboard or gamepad as the tilt and the
/// window's focus as the app's background and foreground, and plays a timed input script.
class Player {
public:
    explicit Player(PlayerOptions options);
    ~Player();
    Player(const Player&) = delete;
    Player& operator=(const Player&) = delete;

    /// How a run ends.
    enum class Ending {
        /// Everything the game and the player took is given back; the process may go on.
        GiveBack,
        /// The game ends, its values are saved and the sound stops; the GL context, the audio
        /// device and the libraries' own teardown are left to endProcess(), because the end of the
        /// process frees them sooner than taking them down one by one would.
        ProcessEnds,
    };

    /// Runs until the frames are done, the script quits or the window is closed. Returns the exit
    /// status: 0 done, 1 the player or the game could not run (or its values could not be saved),
    /// 2 unusable input (script, files), 3 the state differed from a state hash of the script (the
    /// run went otherwise than recorded).
    int run(const game::LaunchSettings& settings, Ending ending = Ending::GiveBack);

private:
    enum class TouchPhase { Begin, Move, End, Cancel };

    int setUp(const game::LaunchSettings& settings);
    void tearDown();
    /// What Ending::ProcessEnds does instead of tearDown().
    void endForProcessEnd();
    /// Says on stderr what of the script looks wrong or will not run.
    void reportScriptWarnings() const;
    /// Opens the saved data; false (said on stderr) when another player owns the directory.
    bool openStore(const game::GamePaths& paths);
    /// Closes the saved data; values that could not be saved make the run fail. A data directory
    /// made for the run is removed.
    void closeStore();
    bool openView();
    /// Runs one frame; false when the run is over.
    bool runFrame();
    void applyScript(bool afterDrawing);
    void applyScriptEvent(const engine::ScriptEvent& event);
    void pollWindowEvents();
    void handleKey(int keycode, bool repeat);
    /// The back or menu key, from the keyboard or the script.
    void key(engine::ScriptEvent::Kind which);
    /// Whether a window event is the person's input (which a replay ignores).
    static bool isPersonsInput(const SDL_Event& event);
    /// Whether the input is a replay (--replay, --demo).
    bool replaying() const { return !options_.replay.empty(); }
    /// Where --shots puts the picture of `frame`.
    std::string shotPath(long frame) const;
    void handleGamepad(const void* event);
    void touch(TouchPhase phase, float framePixelX, float framePixelY);
    void scriptTouch(const engine::ScriptEvent& event);
    /// Compares the running scene's state hash with the script's; a difference ends the run.
    void checkState(const engine::ScriptEvent& event);
    void enterBackground();
    void enterForeground();
    bool loseSurface();
    bool writeScreenshot(const std::string& path);
    void pace();

    PlayerOptions options_;
    engine::InputScript script_;
    std::size_t scriptNext_ = 0;
    long frameLimit_ = -1; ///< frames to run, −1: until quit
    long frame_ = 0;

    std::unique_ptr<engine::GLView> view_;
    engine::SdlWindowView* window_ = nullptr; ///< the view, when it is a window
    _SDL_GameController* gamepad_ = nullptr;
    bool gamepads_ = false; ///< the gamepad subsystem is up
    game::GameLauncher launcher_;
    ReplayRecorder recorder_;
    std::unique_ptr<Autopilot> autopilot_;

    engine::TiltEmulator tilt_;
    bool fingerDown_ = false;
    bool background_ = false;
    bool hadFocus_ = false;
    bool minimised_ = false;
    bool quit_ = false;
    bool failed_ = false;
    bool diverged_ = false;
    long lastMatchedFrame_ = -1;
    long statesCompared_ = 0;
    int unbuiltRoom_ = 0; ///< a room of the run that could not be built (0: none)
    double paceStart_ = 0;
    long paceFrames_ = 0;
};

/// Ends the process with `status` once a run has ended with Ending::ProcessEnds: standard output
/// is flushed, and a sanitizer build checks for leaks as a normal exit would.
[[noreturn]] void endProcess(int status);

} // namespace pim
