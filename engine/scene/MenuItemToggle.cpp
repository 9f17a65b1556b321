/*
 * Cycles through a list of menu items, all retained in items_ while only the shown one is attached
 * as a child. The swap is done by setSelectedIndex, which activate uses to move on before the
 * handler is called. The pressed state is passed to the shown choice only, the enabled state to
 * all of them.
 */
#include "engine/scene/MenuItemToggle.h"

#include "engine/base/Log.h"

namespace engine {

MenuItemToggle* MenuItemToggle::create(MenuHandler handler, std::initializer_list<MenuItem*> items) {
    return createAutoreleased<MenuItemToggle>(&MenuItemToggle::initWithItems, std::move(handler),
                                              std::vector<MenuItem*>(items));
}

bool MenuItemToggle::initWithItems(MenuHandler handler, const std::vector<MenuItem*>& items) {
    for (MenuItem* item : items) {
        if (item == nullptr) {
            log(LogPriority::Error, "SCENE", "MenuItemToggle: null choice skipped");
            continue;
        }
        items_.emplace_back(item);
    }
    ENGINE_CHECK_RETURN(!items_.empty(), false, "SCENE", "MenuItemToggle: no choice");
    if (!initWithHandler(std::move(handler))) {
        return false;
    }
    // One past the end makes selectedItem() null, so the call below neither returns early as
    // unchanged nor looks for an old child to remove.
    selectedIndex_ = items_.size(); // nothing shown yet
    setSelectedIndex(0);
    return true;
}

MenuItem* MenuItemToggle::selectedItem() const {
    return selectedIndex_ < items_.size() ? items_[selectedIndex_].get() : nullptr;
}

void MenuItemToggle::setSelectedIndex(std::size_t index) {
    ENGINE_CHECK(index < items_.size(), "SCENE", "MenuItemToggle: choice %zu out of range", index);
    if (index == selectedIndex_) {
        return;
    }
    if (MenuItem* old = selectedItem()) {
        // No cleanup, so the old choice keeps its actions and callbacks for when it is shown
        // again.
        removeChild(old, false);
    }
    selectedIndex_ = index;
    MenuItem* item = items_[index].get();
    const Size& size = item->getContentSize();
    setContentSize(size);
    item->setPosition(size.width / 2, size.height / 2);
    addChild(item);
}

void MenuItemToggle::activate() {
    if (isEnabled()) {
        // Three choices go 0, 1, 2, 0. A single choice stays where it is and the handler still
        // runs.
        setSelectedIndex((selectedIndex_ + 1) % items_.size());
    }
    MenuItem::activate();
}

void MenuItemToggle::selected() {
    MenuItem::selected();
    if (MenuItem* item = selectedItem()) {
        item->selected();
    }
}

// Menu calls this before activate, so the press is taken off the old choice before the next one is
// shown.
void MenuItemToggle::unselected() {
    MenuItem::unselected();
    if (MenuItem* item = selectedItem()) {
        item->unselected();
    }
}

void MenuItemToggle::setEnabled(bool enabled) {
    MenuItem::setEnabled(enabled);
    for (const auto& item : items_) {
        item->setEnabled(enabled);
    }
}

} // namespace engine
