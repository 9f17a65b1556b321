#pragma once

#include "engine/director/Application.h"

namespace engine {
class Scene;
}

/// The game's application object: created once by the first surface, it launches the game and
/// pauses and resumes it around background and foreground. It holds no state of its own.
class GameApplication : public engine::Application {
public:
    GameApplication() = default;
    ~GameApplication() override = default;

    bool applicationDidFinishLaunching() override;
    void applicationDidEnterBackground() override;
    void applicationWillEnterForeground() override;

protected:
    /// The scene the game opens on: the title.
    virtual engine::Scene* createFirstScene();

private:
    /// Loads the sprite sheets of the title and of the whole game; false (logged once, with the
    /// assets folder) when any of them cannot be loaded.
    static bool firstScreenAssetsLoad();
};
