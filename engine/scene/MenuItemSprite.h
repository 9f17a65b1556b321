#pragma once

#include "engine/base/Ref.h"
#include "engine/scene/MenuItem.h"

namespace engine {

/// A menu item shown by images (usually sprites): the normal one, the selected one while pressed and
/// the disabled one while disabled, each falling back to the normal one when absent. The images
/// become children placed by their lower-left corner at the item's origin; the item takes the normal
/// image's content size. With only a normal image it is a plain item showing that node.
class MenuItemSprite : public MenuItem {
public:
    /// An item of the images (the normal one required; the others may be null), autoreleased;
    /// null (logged) without a normal image.
    static MenuItemSprite* create(Node* normal, Node* selected = nullptr, Node* disabled = nullptr,
                                  MenuHandler handler = {});
    bool initWithImages(Node* normal, Node* selected, Node* disabled, MenuHandler handler);

    Node* getNormalImage() const { return normal_; }
    Node* getSelectedImage() const { return selected_; }
    Node* getDisabledImage() const { return disabled_; }
    /// Replaces an image (the old one is removed); the normal one also sets the content size.
    void setNormalImage(Node* image);
    void setSelectedImage(Node* image);
    void setDisabledImage(Node* image);

    void selected() override;
    void unselected() override;
    void setEnabled(bool enabled) override;

private:
    void replaceImage(Node*& slot, Node* image);
    void updateImagesVisibility();

    Node* normal_ = nullptr;
    Node* selected_ = nullptr;
    Node* disabled_ = nullptr;
};

} // namespace engine
