// PlayerSprite: the agent.
#pragma once

#include "engine/scene/Sprite.h"

namespace game {

/// What the agent is doing: no action started yet (only inside its initialiser), or walking.
enum _PlayerMoveState : int {
    PlayerMoveStateNone = 0,
    PlayerMoveStateWalk = 2,
};

/// The agent: a four-frame walking loop and a loop of footsteps, both under a speed control that the
/// room sets from the tilt (0 freezes the frame and silences the steps).
class PlayerSprite : public engine::Sprite {
public:
    /// Action tags of the two loops.
    static constexpr int kWalkActionTag = 2;
    static constexpr int kFootstepActionTag = 4;

    /// A walking agent, autoreleased; null when its first frame is missing.
    static PlayerSprite* create();
    ~PlayerSprite() override;

    bool init() override;
    /// Starts the walking loop and the footsteps at speed 1.
    void startAction();
    /// Stops every action on the agent; for the walking state starts the loops anew.
    void setMoveAction(_PlayerMoveState state);
    /// Sets the pace of both loops while the agent walks; nothing once its loops were stopped.
    void changeSpeedFactor(float factor);
    /// Footsteps sound only while the room lets the agent walk: once off, the loop goes on without
    /// a sound and the step that sounds is cut off.
    void setFootstepsOn(bool on);
    void moveForwardPlaySound1();
    void moveForwardPlaySound2();
    _PlayerMoveState getMoveState() { return moveState; }
    /// The id of the last footstep sound (0 when none sounded).
    unsigned getFootstepEffectId() const { return footstepEffectId; }

private:
    void playFootstep(const char* sound);

    _PlayerMoveState moveState = PlayerMoveStateNone;
    unsigned footstepEffectId = 0;
    bool footstepsOn = true;
};

} // namespace game
