#pragma once

#include "app/GameApplication.h"

namespace pim {

/// The game started directly on a run in one room, as if the rooms before it had been cleared with
/// the clock at 0 (--room N): the game screen waits for the first touch, then a tilt forward starts
/// the room. Nothing saved is read for the start.
class RoomSandboxApplication : public game::GameApplication {
public:
    explicit RoomSandboxApplication(int stageId) : stageId_(stageId) {}

protected:
    engine::Scene* createFirstScene() override;

private:
    int stageId_;
};

} // namespace pim
