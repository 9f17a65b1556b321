/*
 * Shows one of up to three child images according to the item's state. The setters go through
 * replaceImage, which attaches the new image and removes the old one; a change of image or state
 * ends in updateImagesVisibility, which leaves at most one image visible. The slots are plain
 * pointers, and the references are held by the child list.
 */
#include "engine/scene/MenuItemSprite.h"

#include "engine/base/Log.h"

namespace engine {

MenuItemSprite* MenuItemSprite::create(Node* normal, Node* selected, Node* disabled, MenuHandler handler) {
    ENGINE_CHECK_RETURN(normal != nullptr, nullptr, "SCENE", "MenuItemSprite: no normal image");
    return createAutoreleased<MenuItemSprite>(&MenuItemSprite::initWithImages, normal, selected, disabled,
                                              std::move(handler));
}

bool MenuItemSprite::initWithImages(Node* normal, Node* selected, Node* disabled, MenuHandler handler) {
    if (!initWithHandler(std::move(handler))) {
        return false;
    }
    setNormalImage(normal);
    setSelectedImage(selected);
    setDisabledImage(disabled);
    return true;
}

void MenuItemSprite::replaceImage(Node*& slot, Node* image) {
    // The same image must stop here: it already has this item as its parent and would be refused
    // below.
    if (slot == image) {
        return;
    }
    if (image != nullptr) {
        // A refused image leaves the slot and the old image as they were.
        if (image->getParent() != nullptr) {
            log(LogPriority::Error, "SCENE", "MenuItemSprite: the image already has a parent");
            return;
        }
        image->setAnchorPoint({0, 0});
        image->setPosition(0, 0);
        addChild(image);
    }
    if (slot != nullptr) {
        removeChild(slot, true);
    }
    slot = image;
    updateImagesVisibility();
}

void MenuItemSprite::setNormalImage(Node* image) {
    replaceImage(normal_, image);
    // The size is read from the slot, not the argument, so after a refusal it is still that of the
    // old image. Clearing the image keeps the last size.
    if (normal_ != nullptr) {
        setContentSize(normal_->getContentSize());
    }
}

void MenuItemSprite::setSelectedImage(Node* image) {
    replaceImage(selected_, image);
}

void MenuItemSprite::setDisabledImage(Node* image) {
    replaceImage(disabled_, image);
}

void MenuItemSprite::updateImagesVisibility() {
    Node* shown = normal_;
    // Disabled wins over pressed: without a disabled image the item shows the normal one, even
    // while it is selected.
    if (!isEnabled()) {
        if (disabled_ != nullptr) {
            shown = disabled_;
        }
    } else if (isSelected() && selected_ != nullptr) {
        shown = selected_;
    }
    for (Node* image : {normal_, selected_, disabled_}) {
        if (image != nullptr) {
            image->setVisible(image == shown);
        }
    }
}

void MenuItemSprite::selected() {
    // The flag must change first, since updateImagesVisibility reads it back; the same order holds
    // in unselected and setEnabled.
    MenuItem::selected();
    updateImagesVisibility();
}

void MenuItemSprite::unselected() {
    MenuItem::unselected();
    updateImagesVisibility();
}

void MenuItemSprite::setEnabled(bool enabled) {
    MenuItem::setEnabled(enabled);
    updateImagesVisibility();
}

} // namespace engine
