/*
 * Calls observers, kept in one list in the order they were added, by matching the posted name.
 * Removal marks an entry, and compact() erases the marked ones once no post is running, so indices
 * stay valid while observers add, remove or post again.
 */
#include "engine/director/NotificationCenter.h"

#include <algorithm>

namespace engine {

NotificationCenter& NotificationCenter::instance() {
    // Never destroyed, so that no singleton outlives another at exit.
    static auto* center = new NotificationCenter();
    return *center;
}

// An empty observer or a repeated target and name is ignored, so the first observer stays.
void NotificationCenter::addObserver(const void* target, const std::string& name, Observer observer) {
    if (observer && !hasObserver(target, name)) {
        entries_.push_back({target, name, std::move(observer)});
    }
}

void NotificationCenter::removeObserver(const void* target, const std::string& name) {
    for (Entry& entry : entries_) {
        if (!entry.removed && entry.target == target && entry.name == name) {
            entry.removed = true;
            needsCompaction_ = true;
        }
    }
    compact();
}

void NotificationCenter::removeAllObservers(const void* target) {
    for (Entry& entry : entries_) {
        if (entry.target == target) {
            entry.removed = true;
            needsCompaction_ = true;
        }
    }
    compact();
}

bool NotificationCenter::hasObserver(const void* target, const std::string& name) const {
    return std::any_of(entries_.begin(), entries_.end(),
                       [&](const Entry& e) { return !e.removed && e.target == target && e.name == name; });
}

// With A, B and C listed, if A removes B and adds D, this post skips B, calls C and stops at the
// old count of 3; D waits for the next post.
void NotificationCenter::postNotification(const std::string& name, Ref* object) {
    ++posting_;
    const std::size_t count = entries_.size();
    for (std::size_t i = 0; i < count; ++i) {
        if (entries_[i].removed || entries_[i].name != name) {
            continue;
        }
        // A copy: the observer may add observers (moving the list) or remove itself.
        Observer observer = entries_[i].observer;
        observer(object);
    }
    --posting_;
    compact();
}

// posting_ counts nested posts, so an inner one ending leaves the list alone.
void NotificationCenter::compact() {
    if (needsCompaction_ && posting_ == 0) {
        std::erase_if(entries_, [](const Entry& e) { return e.removed; });
        needsCompaction_ = false;
    }
}

} // namespace engine
