/*
 * Keeps a string-keyed map as one sorted vector and finds entries by binary search. Lookups,
 * inserts and removals rely on the order by key with no key twice, which setObject upholds. The
 * dictionary owns one reference to each stored value, taken in setObject and given up when the
 * value is replaced, removed or cleared.
 */
#include "engine/base/Dictionary.h"

#include <algorithm>

#include "engine/base/Array.h"
#include "engine/base/Log.h"
#include "engine/base/String.h"

namespace engine {

Dictionary* Dictionary::create() {
    auto* dictionary = new Dictionary();
    // The first reference goes to the pool, so a caller that keeps the dictionary past the next
    // drain must retain it.
    dictionary->autorelease();
    return dictionary;
}

namespace {

/// The first entry of `items` whose key is not less than `key`.
template <class Items> auto lowerBound(Items& items, const std::string& key) {
    return std::lower_bound(items.begin(), items.end(), key,
                            [](const Dictionary::Entry& entry, const std::string& wanted) { return entry.first < wanted; });
}

/// The entry of `items` under `key`, or items.end().
template <class Items> auto find(Items& items, const std::string& key) {
    auto at = lowerBound(items, key);
    // The lower bound may be a later key: with "a" and "c" stored, a search for "b" lands on "c",
    // hence the equality test.
    return at != items.end() && at->first == key ? at : items.end();
}

} // namespace

Dictionary::~Dictionary() { removeAllObjects(); }

Ref* Dictionary::objectForKey(const std::string& key) const {
    auto found = find(items_, key);
    return found == items_.end() ? nullptr : found->second;
}

String* Dictionary::stringForKey(const std::string& key) const { return objectForKeyAs<String>(key); }
Array* Dictionary::arrayForKey(const std::string& key) const { return objectForKeyAs<Array>(key); }
Dictionary* Dictionary::dictionaryForKey(const std::string& key) const { return objectForKeyAs<Dictionary>(key); }

void Dictionary::setObject(Ref* object, const std::string& key) {
    ENGINE_CHECK(object, "BASE", "Dictionary::setObject: null object for key \"%s\"", key.c_str());
    // Retained before the old value is released, so storing the same object under its own key
    // again cannot drop its count to zero.
    object->retain();
    // Keys mostly come in order: appending needs no search.
    auto at = items_.empty() || items_.back().first < key ? items_.end() : lowerBound(items_, key);
    if (at != items_.end() && at->first == key) {
        // The slot holds the new value before the release, which may run a destructor that looks
        // into this dictionary.
        Ref* old = at->second;
        at->second = object;
        old->release();
        return;
    }
    items_.emplace(at, key, object);
}

void Dictionary::removeObjectForKey(const std::string& key) {
    auto found = find(items_, key);
    if (found != items_.end()) {
        Ref* old = found->second;
        items_.erase(found);
        old->release();
    }
}

void Dictionary::removeAllObjects() {
    // The entries move to a local vector first, so a destructor run by the releases below finds
    // this dictionary already empty.
    std::vector<Entry> items;
    items.swap(items_);
    for (auto& [key, object] : items) {
        object->release();
    }
}

std::vector<std::string> Dictionary::allKeys() const {
    std::vector<std::string> keys;
    keys.reserve(items_.size());
    for (const auto& [key, object] : items_) {
        keys.push_back(key);
    }
    return keys;
}

} // namespace engine
