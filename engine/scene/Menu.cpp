/*
 * Turns one touch at a time into the selection and activation of a menu item. A touch is claimed
 * only if it begins on an eligible item; tracking_ then stays set until the touch ends or is
 * cancelled or the menu exits, and a second touch is refused meanwhile. Each move repeats the hit
 * test, so selectedItem_ follows the finger and is null while it is off the items. The lift
 * activates whatever is selected at that moment.
 */
#include "engine/scene/Menu.h"

#include "engine/director/Director.h"
#include "engine/scene/MenuItem.h"
#include "engine/scene/Touch.h"

namespace engine {

Menu* Menu::create(std::initializer_list<MenuItem*> items) {
    return createWithItems(std::vector<MenuItem*>(items));
}

Menu* Menu::createWithItems(const std::vector<MenuItem*>& items) {
    return createAutoreleased<Menu>(&Menu::initWithItems, items);
}

bool Menu::initWithItems(const std::vector<MenuItem*>& items) {
    if (!Layer::init()) {
        return false;
    }
    setCascadeOpacityEnabled(true);
    setPosition(0, 0);
    for (MenuItem* item : items) {
        if (item != nullptr) {
            addChild(item);
        }
    }
    setTouchEnabled(true);
    return true;
}

void Menu::registerWithTouchDispatcher() {
    Director::instance().getTouchDispatcher().addClaimingHandler(this, this);
}

void Menu::alignItemsVerticallyWithPadding(float padding) {
    const auto& children = getChildren();
    // Starting at -padding cancels the one padding too many that the loop adds: heights 20 and 30
    // with padding 5 give -5 + 25 + 35 = 55.
    float height = -padding;
    for (const Node* child : children) {
        height += child->getContentSize().height * child->getScaleY() + padding;
    }
    float y = height / 2;
    for (Node* child : children) {
        float h = child->getContentSize().height * child->getScaleY();
        // The position is the item's centre, which relies on the (0.5, 0.5) anchor set by
        // MenuItem. With the total of 55, y starts at 27.5 and the two items land at 17.5 and
        // -12.5.
        child->setPosition(0, y - h / 2);
        y -= h + padding;
    }
}

void Menu::alignItemsHorizontallyWithPadding(float padding) {
    const auto& children = getChildren();
    float width = -padding;
    for (const Node* child : children) {
        width += child->getContentSize().width * child->getScaleX() + padding;
    }
    // Widths 40 and 60 with padding 10 make 110, so x starts at -55 and the centres land at -35
    // and 25.
    float x = -width / 2;
    for (Node* child : children) {
        float w = child->getContentSize().width * child->getScaleX();
        child->setPosition(x + w / 2, 0);
        x += w + padding;
    }
}

MenuItem* Menu::itemForWorldPoint(const Point& worldPoint) const {
    const auto& children = getChildren();
    // Topmost first: the reverse of the drawing order.
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        auto* item = dynamic_cast<MenuItem*>(*it);
        if (item != nullptr && item->isVisible() && item->isEnabled() &&
            item->containsWorldPoint(worldPoint)) {
            return item;
        }
    }
    return nullptr;
}

bool Menu::canClaim() const {
    if (!enabled_ || !isTouchEnabled() || !isRunning()) {
        return false;
    }
    // A hidden ancestor keeps visit from drawing the menu, so the whole chain is checked, not only
    // the menu's own flag.
    for (const Node* node = this; node != nullptr; node = node->getParent()) {
        if (!node->isVisible()) {
            return false;
        }
    }
    return true;
}

void Menu::setSelectedItem(MenuItem* item) {
    if (selectedItem_.get() == item) {
        return;
    }
    if (selectedItem_) {
        selectedItem_->unselected();
    }
    selectedItem_ = item;
    if (selectedItem_) {
        selectedItem_->selected();
    }
}

bool Menu::onTouchBegan(Touch* touch) {
    if (tracking_ || !canClaim()) {
        return false;
    }
    MenuItem* item = itemForWorldPoint(touch->getLocation());
    if (item == nullptr) {
        return false;
    }
    tracking_ = true;
    setSelectedItem(item);
    return true;
}

void Menu::onTouchMoved(Touch* touch) {
    if (tracking_) {
        setSelectedItem(itemForWorldPoint(touch->getLocation()));
    }
}

void Menu::onTouchEnded(Touch* touch) {
    (void)touch;
    if (!tracking_) {
        return;
    }
    tracking_ = false;
    // The local reference keeps the item alive, and the tracking state is cleared before the
    // handler runs, because the handler may remove the item or take the menu out of the scene.
    RefPtr<MenuItem> item = selectedItem_;
    setSelectedItem(nullptr);
    if (item) {
        item->activate();
    }
}

void Menu::onTouchCancelled(Touch* touch) {
    (void)touch;
    tracking_ = false;
    setSelectedItem(nullptr);
}

void Menu::removeChild(Node* child, bool cleanup) {
    // A removed item must not be activated by the lift that follows. tracking_ stays set, so the
    // finger can still slide onto another item.
    if (child != nullptr && child == selectedItem_.get()) {
        selectedItem_->unselected();
        selectedItem_.reset();
    }
    Layer::removeChild(child, cleanup);
}

void Menu::onExit() {
    // If tracking_ stayed set, onTouchBegan would refuse every touch after the menu entered again.
    if (tracking_) {
        tracking_ = false;
        setSelectedItem(nullptr);
    }
    Layer::onExit();
}

} // namespace engine
