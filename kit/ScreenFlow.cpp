/*
 * Finds the flow by a runtime cast of the application object.
 */
#include "kit/ScreenFlow.h"

#include "engine/director/Application.h"

namespace game {

ScreenFlow* ScreenFlow::current() {
    return dynamic_cast<ScreenFlow*>(engine::Application::instance());
}

} // namespace game
