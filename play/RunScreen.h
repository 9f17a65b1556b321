// RunScreen: what the tower, the touch input and the start-up ask of the run screen.
#pragma once

#include <optional>

#include "save/GameRecords.h"

namespace engine {
class Node;
}

namespace game {

/// What the tower of rooms, the touch input and the start-up ask of the screen on which a run is
/// played: its time and room counter, the start and the end of the run, and the pause. The tower and
/// the input layer find it among their ancestors; a tower that stands on no run screen asks nothing.
class RunScreen {
public:
    /// The run screen `node` stands on: the node itself or its nearest ancestor that is one, or null.
    static RunScreen* of(engine::Node* node);

    /// Shows the run's time in seconds.
    virtual void updateScore(float seconds) = 0;
    /// Shows the room number.
    virtual void updateScore2(float room) = 0;
    virtual bool getIsGameStart() = 0;
    virtual bool getIsGameOver() = 0;
    /// Starts the run: the first touch.
    virtual void gameStart() = 0;
    /// Ends the run, once; the result screen follows one second later.
    virtual void gameEnd(bool cleared) = 0;
    /// What a cleared tower enters into the best times: the run's mode and time, or nothing where
    /// the device keeps none.
    virtual std::optional<GameRecords::BestTime> bestTime() = 0;
    /// How far down from the window's top the labels over play reach.
    virtual float getTopBarHeight() const = 0;
    /// Shows the pause screen and freezes the game.
    virtual void pauseGame() = 0;
    /// Turns the tilt sensor of the run on or off (the application going to the background and
    /// coming back).
    virtual void switchAccelerometer(bool on) = 0;

protected:
    ~RunScreen() = default;
};

} // namespace game
