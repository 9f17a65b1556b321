/*
 * Creates autoreleased scenes and initialises them to the window's size.
 */
#include "engine/scene/Scene.h"

namespace engine {

Scene* Scene::create() {
    return createAutoreleased<Scene>(&Scene::init);
}

bool Scene::init() {
    return initWithWindowSize();
}

} // namespace engine
