#include "desktop/RoomSandboxApplication.h"

#include "engine/scene/Scene.h"
#include "play/GameLayer.h"
#include "play/HelloWorld.h"

namespace pim {

engine::Scene* RoomSandboxApplication::createFirstScene() {
    engine::Scene* scene = engine::Scene::create();
    if (GameLayer* tower = GameLayer::createFromStage(stageId_)) {
        scene->addChild(tower, 1, HelloWorld::kGameLayerTag);
        // There is no tap-to-start screen: the run is under way from the first frame.
        tower->gameStart();
    }
    return scene;
}

} // namespace pim
