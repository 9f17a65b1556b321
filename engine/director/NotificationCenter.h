#pragma once

#include <functional>
#include <string>
#include <vector>

namespace engine {

class Ref;

/// Named notifications between parts that do not know each other. Observers are called in the order
/// they were added and may add or remove observers from inside the call.
class NotificationCenter {
public:
    using Observer = std::function<void(Ref* object)>;

    /// The one centre of the process.
    static NotificationCenter& instance();

    /// Calls `observer` for every post of `name`; `target` (not retained) identifies it for removal.
    void addObserver(const void* target, const std::string& name, Observer observer);
    void removeObserver(const void* target, const std::string& name);
    /// Removes every observer of the target.
    void removeAllObservers(const void* target);
    /// Calls every observer of `name` with `object` (may be null).
    void postNotification(const std::string& name, Ref* object = nullptr);
    bool hasObserver(const void* target, const std::string& name) const;

private:
    struct Entry {
        const void* target;
        std::string name;
        Observer observer;
        bool removed = false;
    };

    void compact();

    std::vector<Entry> entries_;
    int posting_ = 0;
    bool needsCompaction_ = false;
};

} // namespace engine
