#pragma once

#include "engine/scene/Node.h"

namespace engine {

/// The root of what the director shows: window-sized, placed by its lower-left corner at (0, 0).
class Scene : public Node {
public:
    /// A new empty scene, autoreleased.
    static Scene* create();
    bool init() override;
};

} // namespace engine
