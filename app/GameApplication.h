// GameApplication: the game's application object, which launches it and changes its screens.
#pragma once

#include "engine/director/Application.h"
#include "kit/ScreenFlow.h"

namespace engine {
class Scene;
}

namespace game {

/// The game's application object: created once by the first surface, it launches the game,
/// pauses and resumes it around background and foreground, and changes from one screen to the next
/// when a screen asks (ScreenFlow). It holds no state of its own.
class GameApplication : public engine::Application, public ScreenFlow {
public:
    GameApplication() = default;
    ~GameApplication() override = default;

    bool applicationDidFinishLaunching() override;
    void applicationDidEnterBackground() override;
    void applicationWillEnterForeground() override;

    void showTitle() override;
    void showRun(_GameMode mode, bool continueRun) override;
    void showResult(_GameMode mode, float seconds, bool cleared) override;
    void prepareResult() override;

    /// The folder of art a device takes: the large art ("iphonehd") unless it is an iPhone without a
    /// high-resolution screen ("iphone").
    static const char* resourceDirectoryFor(engine::TargetPlatform platform, bool highResolution);

protected:
    /// The scene the game opens on: the title.
    virtual engine::Scene* createFirstScene();

private:
    /// Loads the sprite sheets of the title and of the whole game; false (logged once, with the
    /// assets folder) when any of them cannot be loaded.
    static bool firstScreenAssetsLoad();
};

} // namespace game
