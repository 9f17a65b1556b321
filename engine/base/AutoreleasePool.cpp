#include "engine/base/AutoreleasePool.h"

#include <algorithm>

#include "engine/base/Ref.h"

namespace engine {

AutoreleasePool& AutoreleasePool::instance() {
    // Never destroyed, so that no singleton outlives another at exit.
    static auto* pool = new AutoreleasePool();
    return *pool;
}

void AutoreleasePool::add(Ref* object) { objects_.push_back(object); }

void AutoreleasePool::drain() {
    // A destructor may autorelease new objects while we drain; those wait for the next drain.
    while (!objects_.empty()) {
        draining_.swap(objects_);
        for (Ref* object : draining_) {
            object->release();
        }
        draining_.clear();
    }
}

bool AutoreleasePool::contains(const Ref* object) const {
    return std::find(objects_.begin(), objects_.end(), object) != objects_.end();
}

} // namespace engine
