#include "kit/ScreenFlow.h"

#include "engine/director/Application.h"

ScreenFlow* ScreenFlow::current() {
    return dynamic_cast<ScreenFlow*>(engine::Application::instance());
}
