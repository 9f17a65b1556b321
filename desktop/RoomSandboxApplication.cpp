/*
 * Replaces the game's first scene with a normal-mode run on the chosen stage.
 */
#include "desktop/RoomSandboxApplication.h"

#include "play/HelloWorld.h"

namespace pim {

using namespace game;

engine::Scene* RoomSandboxApplication::createFirstScene() {
    return HelloWorld::sceneWithStartStage(GameModeNormal, stageId_);
}

} // namespace pim
