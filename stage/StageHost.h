// StageHost: what a room asks of the tower it stands in.
#pragma once

namespace game {

/// What a room asks of the layer that stacks the rooms (its parent): the run's running flag, the
/// scroll of the tower, the hand-over to the next room and the end of the run. A room whose parent
/// is no host plays on its own and asks nothing.
class StageHost {
public:
    virtual bool getIsGameRunning() = 0;
    virtual void setIsGameRunning() = 0;
    virtual void resetIsGameRunning() = 0;
    /// Places every room of the tower at height y (each in the window's middle).
    virtual void scrollStage(float y) = 0;
    /// How far the window's top is covered (by the labels over play): the tower scrolls a room's top
    /// down below it. None unless the host says so.
    virtual float getTopInset() { return 0; }
    /// The agent has passed the door: bring up the next room.
    virtual void standByNextStage() = 0;
    /// The agent was caught: the run is lost.
    virtual void gameEnd() = 0;

protected:
    ~StageHost() = default;
};

} // namespace game
