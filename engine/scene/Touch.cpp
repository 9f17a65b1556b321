/*
 * Tracks one finger's locations; moveTo must save the current location as the previous one before
 * overwriting it, or getDelta would give zero.
 */
#include "engine/scene/Touch.h"

namespace engine {

Point Touch::getLocationInView() const {
    return {location_.x, windowHeight_ - location_.y};
}

void Touch::begin(int id, Point location, float windowHeight) {
    id_ = id;
    location_ = previous_ = start_ = location;
    windowHeight_ = windowHeight;
}

void Touch::moveTo(Point location) {
    previous_ = location_;
    location_ = location;
}

} // namespace engine
