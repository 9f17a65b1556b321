#pragma once

#include <functional>

#include "engine/scene/Node.h"

namespace engine {

/// What a menu item calls when it is activated; the sender is the item.
using MenuHandler = std::function<void(Ref* sender)>;

/// A touchable item of a menu: it is selected while a finger presses it and activated when the
/// finger lifts on it, calling its handler when enabled. The plain item shows nothing of its own
/// (give it a content size and children); anchor (0.5, 0.5); its opacity cascades to its children.
class MenuItem : public Node {
public:
    /// A plain item calling `handler` (may be empty), autoreleased.
    static MenuItem* create(MenuHandler handler = {});
    bool initWithHandler(MenuHandler handler);

    /// Calls the handler if the item is enabled.
    virtual void activate();
    /// The finger presses the item.
    virtual void selected();
    /// The finger left the item or lifted.
    virtual void unselected();
    bool isSelected() const { return selected_; }
    /// A disabled item does not take touches and does not call its handler.
    virtual void setEnabled(bool enabled);
    bool isEnabled() const { return enabled_; }
    void setHandler(MenuHandler handler) { handler_ = std::move(handler); }

    /// Whether a point in world space lies on the item's content rectangle (as it is scaled,
    /// turned and placed, edges included).
    bool containsWorldPoint(const Point& worldPoint) const;
    /// The item's rectangle in its parent's space (its bounding box).
    Rect rect() const { return boundingBox(); }

protected:
    void callHandler();

private:
    MenuHandler handler_;
    bool enabled_ = true;
    bool selected_ = false;
};

} // namespace engine
