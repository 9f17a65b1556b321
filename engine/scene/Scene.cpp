#include "engine/scene/Scene.h"

#include "engine/director/Director.h"

namespace engine {

Scene* Scene::create() {
    return createAutoreleased<Scene>(&Scene::init);
}

bool Scene::init() {
    if (!Node::init()) {
        return false;
    }
    setIgnoreAnchorPointForPosition(true);
    setAnchorPoint({0.5f, 0.5f});
    setContentSize(Director::instance().getWinSize());
    return true;
}

} // namespace engine
