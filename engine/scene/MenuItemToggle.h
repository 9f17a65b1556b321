#pragma once

#include <initializer_list>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/scene/MenuItem.h"

namespace engine {

/// A menu item that shows one of several items (the choices) and advances to the next choice when
/// activated, before its handler runs, so the handler sees the new choice. The shown choice is its
/// only child, centred in the toggle, which takes its content size.
class MenuItemToggle : public MenuItem {
public:
    /// A toggle of the choices (retained; at least one; nulls skipped), showing choice 0,
    /// autoreleased; null (logged) without a choice.
    static MenuItemToggle* create(MenuHandler handler, std::initializer_list<MenuItem*> items);
    bool initWithItems(MenuHandler handler, const std::vector<MenuItem*>& items);

    /// The shown choice.
    std::size_t getSelectedIndex() const { return selectedIndex_; }
    /// Shows another choice (an index out of range is ignored with a log line).
    void setSelectedIndex(std::size_t index);
    /// The shown choice's item. Do not keep it without retaining.
    MenuItem* selectedItem() const;
    std::size_t getItemCount() const { return items_.size(); }
    MenuItem* getItem(std::size_t index) const {
        return index < items_.size() ? items_[index].get() : nullptr;
    }

    void activate() override;
    void selected() override;
    void unselected() override;
    void setEnabled(bool enabled) override;

private:
    std::vector<RefPtr<MenuItem>> items_;
    std::size_t selectedIndex_ = 0;
};

} // namespace engine
