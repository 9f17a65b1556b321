/*
 * Gives up references at once or through the pool; the object must not be touched after its last
 * release.
 */
#include "engine/base/Ref.h"

#include "engine/base/AutoreleasePool.h"
#include "engine/base/Log.h"

namespace engine {

void Ref::release() {
    ENGINE_ASSERT(references_ > 0, "release of an object that has no references left");
    if (--references_ == 0) {
        delete this;
    }
}

Ref* Ref::autorelease() {
    AutoreleasePool::instance().add(this);
    return this;
}

} // namespace engine
