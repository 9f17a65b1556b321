// GameLauncher: the one start-up of the game, for every host.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/base/Geometry.h"
#include "engine/director/Application.h"

namespace engine {
class AudioBackend;
class GLView;
class Renderer;
} // namespace engine

namespace game {

/// Posted when the game comes back with a surface made again (its GL objects rebuilt).
inline constexpr const char* kEventComeToForeground = "event_come_to_foreground";

/// Where the game reads its assets (the folder holding `iphonehd/`, `STAGE.plist`, …) and keeps
/// its saved data (none: nothing is saved).
struct GamePaths {
    std::string resourceRoot;
    std::string writableDirectory;
};

/// Everything a host says about how the game starts. A new way to start (a room, a replay) is one
/// more field here, read by GameLauncher::launch and set by the player from its options.
struct LaunchSettings {
    GamePaths paths;
    /// The kind of device the game runs on (the profile a desktop emulates).
    engine::TargetPlatform platform = engine::TargetPlatform::Android;
    /// Whether the screen may draw at twice the point size (the game asks for it itself).
    bool highResolutionAvailable = false;
    /// The host tilts the device with keys (a computer), so the how-to-play card names them.
    bool tiltByKeys = false;
    /// Fixes the game's random numbers (replays, tests); unset: they differ from run to run.
    std::optional<long> seed;
    /// Makes what runs first in place of the game's title (the engine showcase, a test's probe).
    std::function<std::unique_ptr<engine::Application>()> firstRun;
    /// What firstRun makes starts with the game's title all the same (the game with a probe added),
    /// so the title's atlas is decoded ahead as for the game itself.
    bool firstRunShowsTitle = false;
    /// Opens the sound output (null when there is none: the game plays silently). Each host names
    /// its own (the players SDL2's audio device, the JNI host the mix it pulls); unset: silent.
    std::function<std::unique_ptr<engine::AudioBackend>()> openAudio;
};

/// The one start-up of the game, for every host: given a view, it builds the renderer, the audio
/// output and the application, runs the first scene, and brings the game back when the host makes
/// its surface again.
class GameLauncher {
public:
    GameLauncher();
    /// Shuts the game down if it still runs.
    ~GameLauncher();
    GameLauncher(const GameLauncher&) = delete;
    GameLauncher& operator=(const GameLauncher&) = delete;

    /// Points the engine at the assets and the saved data, and opens the saved data there.
    static void usePaths(const GamePaths& paths);

    /// Starts decoding the first screen's art on a worker thread. A host calls it before it makes
    /// the view, so that the art decodes while the GL driver starts; launch() then only uploads it.
    static void prefetchFirstScreen(const LaunchSettings& settings);

    /// Starts the game drawing into `view` (its context current; not owned, kept until shutDown).
    /// False (logged, everything undone) when the first scene could not run.
    bool launch(engine::GLView& view, const LaunchSettings& settings);
    bool isLaunched() const { return application_ != nullptr; }
    /// The running application, or null.
    engine::Application* getApplication() const { return application_.get(); }

    /// The host made the surface again, `pixels` in size: the view gets a new context with every GL
    /// object rebuilt, then the game hears kEventComeToForeground. False (logged) when no context
    /// could be had.
    bool surfaceRecreated(const engine::Size& pixels);

    /// Ends the game (its scenes leave, the application goes) and stops the sound at once, keeping
    /// the renderer, the view and the audio output. A host whose process ends next needs no more.
    void endGame();
    /// Ends the game and gives back what launch() took: the application, the renderer, the view,
    /// the audio output and the platform setting.
    void shutDown();

private:
    engine::GLView* view_ = nullptr;
    std::unique_ptr<engine::Renderer> renderer_;
    std::unique_ptr<engine::Application> application_;
};

} // namespace game
