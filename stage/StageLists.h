// Walking a room's lists of objects.
#pragma once

#include <cstddef>

#include "engine/base/Array.h"

namespace game {

namespace stagelists {

/// Calls `fn` with every item of the room's list that is a T, in list order.
template <class T, class Fn>
void forEach(const engine::Array* list, Fn fn) {
    for (std::size_t i = 0; i < list->count(); ++i) {
        if (T* item = list->objectAtIndexAs<T>(i)) {
            fn(item);
        }
    }
}

} // namespace stagelists

} // namespace game
