#pragma once

#include "engine/scene/Node.h"

namespace engine {

/// The first child of `parent` that is a T, or null (also when `parent` is null). Not retained.
template <class T> T* childOfType(const Node* parent) {
    if (!parent) {
        return nullptr;
    }
    for (Node* child : parent->getChildren()) {
        if (auto* found = dynamic_cast<T*>(child)) {
            return found;
        }
    }
    return nullptr;
}

} // namespace engine
