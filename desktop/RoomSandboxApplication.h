#pragma once

#include "app/GameApplication.h"

namespace pim {

/// The game started directly in one room under the tower, as if the rooms before it had been
/// cleared with the clock at 0 (--room N). Nothing saved is read or written for the start; the
/// prompt to tilt shows at once, and a tilt forward starts the room.
class RoomSandboxApplication : public GameApplication {
public:
    explicit RoomSandboxApplication(int stageId) : stageId_(stageId) {}

protected:
    engine::Scene* createFirstScene() override;

private:
    int stageId_;
};

} // namespace pim
