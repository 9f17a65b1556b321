/*
 * Keeps the enabled and selected flags of one menu item and calls its handler. Menu drives it
 * through selected, unselected and activate; subclasses override these and call the versions here,
 * so the flags stay right.
 */
#include "engine/scene/MenuItem.h"

namespace engine {

MenuItem* MenuItem::create(MenuHandler handler) {
    return createAutoreleased<MenuItem>(&MenuItem::initWithHandler, std::move(handler));
}

bool MenuItem::initWithHandler(MenuHandler handler) {
    if (!Node::init()) {
        return false;
    }
    setAnchorPoint({0.5f, 0.5f});
    setCascadeOpacityEnabled(true);
    handler_ = std::move(handler);
    return true;
}

void MenuItem::callHandler() {
    if (handler_) {
        // The handler may drop the last other reference to the item (a scene change, a removal).
        RefPtr<MenuItem> keep(this);
        // The call runs on a copy, so a handler that calls setHandler does not destroy the
        // function being executed.
        MenuHandler handler = handler_;
        handler(this);
    }
}

void MenuItem::activate() {
    if (enabled_) {
        callHandler();
    }
}

void MenuItem::selected() {
    selected_ = true;
}

void MenuItem::unselected() {
    selected_ = false;
}

void MenuItem::setEnabled(bool enabled) {
    enabled_ = enabled;
}

bool MenuItem::containsWorldPoint(const Point& worldPoint) const {
    Point local = convertToNodeSpace(worldPoint);
    const Size& size = getContentSize();
    return Rect(0, 0, size.width, size.height).containsPoint(local);
}

} // namespace engine
