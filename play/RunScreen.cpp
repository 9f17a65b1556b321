/*
 * Finds the run screen by walking up the parent chain, starting with the node itself.
 */
#include "play/RunScreen.h"

#include "engine/scene/Node.h"

namespace game {

RunScreen* RunScreen::of(engine::Node* node) {
    for (; node; node = node->getParent()) {
        if (auto* screen = dynamic_cast<RunScreen*>(node)) {
            return screen;
        }
    }
    return nullptr;
}

} // namespace game
