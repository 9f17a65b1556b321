#pragma once

#include <string>
#include <utility>
#include <vector>

#include "engine/base/Ref.h"

namespace engine {

class Array;
class String;

/// A map from text keys to reference-counted objects; it holds a reference to each value.
///
/// The entries are kept in one array sorted by key: property lists build thousands of small
/// dictionaries, mostly in key order, and one allocation per dictionary instead of one per entry
/// is what makes reading them fast. Keys set out of order cost a move of the entries after them.
class Dictionary : public Ref {
public:
    using Entry = std::pair<std::string, Ref*>;

    /// A new empty dictionary, autoreleased.
    static Dictionary* create();

    Dictionary() = default;
    ~Dictionary() override;

    std::size_t count() const { return items_.size(); }
    /// The value under `key`, or null.
    Ref* objectForKey(const std::string& key) const;
    /// The value under `key` when it is a T, otherwise null.
    template <class T>
    T* objectForKeyAs(const std::string& key) const {
        return dynamic_cast<T*>(objectForKey(key));
    }
    String* stringForKey(const std::string& key) const;
    Array* arrayForKey(const std::string& key) const;
    Dictionary* dictionaryForKey(const std::string& key) const;

    /// Stores `object` under `key`, replacing (and releasing) any earlier value.
    void setObject(Ref* object, const std::string& key);
    void removeObjectForKey(const std::string& key);
    void removeAllObjects();
    /// The keys in sorted order.
    std::vector<std::string> allKeys() const;

    /// Room for `count` entries, so that filling the dictionary allocates once.
    void reserve(std::size_t count) { items_.reserve(count); }

    /// The entries in key order.
    std::vector<Entry>::const_iterator begin() const { return items_.begin(); }
    std::vector<Entry>::const_iterator end() const { return items_.end(); }

private:
    std::vector<Entry> items_;
};

} // namespace engine
