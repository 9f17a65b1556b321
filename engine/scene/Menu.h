#pragma once

#include <initializer_list>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/scene/Layer.h"

namespace engine {

class MenuItem;

/// A layer of menu items that claims a touch which begins on one of its enabled, visible items,
/// while the menu is enabled, its touch handling is on and it and every ancestor are visible. The
/// item is selected while pressed and activated when the finger lifts on it. Placed by its origin at
/// its position (default (0, 0)); items stand at their own positions in it (default: all at the
/// origin, centred there). Its opacity cascades to its items.
class Menu : public Layer, public ClaimingTouchHandler {
public:
    /// A menu of the items (nulls skipped), touch handling on, autoreleased.
    static Menu* create(std::initializer_list<MenuItem*> items = {});
    static Menu* createWithItems(const std::vector<MenuItem*>& items);
    bool initWithItems(const std::vector<MenuItem*>& items);

    /// A disabled menu claims no touch.
    void setEnabled(bool enabled) { enabled_ = enabled; }
    bool isEnabled() const { return enabled_; }

    /// Stacks the items top to bottom, `padding` points apart, the column centred on the origin.
    void alignItemsVerticallyWithPadding(float padding);
    void alignItemsVertically() { alignItemsVerticallyWithPadding(5); }
    /// Lines the items up left to right, `padding` points apart, the row centred on the origin.
    void alignItemsHorizontallyWithPadding(float padding);
    void alignItemsHorizontally() { alignItemsHorizontallyWithPadding(5); }

    /// The topmost enabled, visible item under a world point, or null.
    MenuItem* itemForWorldPoint(const Point& worldPoint) const;

    void removeChild(Node* child, bool cleanup = true) override;
    void onExit() override;

    bool onTouchBegan(Touch* touch) override;
    void onTouchMoved(Touch* touch) override;
    void onTouchEnded(Touch* touch) override;
    void onTouchCancelled(Touch* touch) override;

protected:
    void registerWithTouchDispatcher() override;

private:
    bool canClaim() const;
    void setSelectedItem(MenuItem* item);

    RefPtr<MenuItem> selectedItem_;
    bool enabled_ = true;
    bool tracking_ = false;
};

} // namespace engine
