#include "engine/base/Dictionary.h"

#include "engine/base/Array.h"
#include "engine/base/Log.h"
#include "engine/base/String.h"

namespace engine {

Dictionary* Dictionary::create() {
    auto* dictionary = new Dictionary();
    dictionary->autorelease();
    return dictionary;
}

Dictionary::~Dictionary() { removeAllObjects(); }

Ref* Dictionary::objectForKey(const std::string& key) const {
    auto found = items_.find(key);
    return found == items_.end() ? nullptr : found->second;
}

String* Dictionary::stringForKey(const std::string& key) const { return objectForKeyAs<String>(key); }
Array* Dictionary::arrayForKey(const std::string& key) const { return objectForKeyAs<Array>(key); }
Dictionary* Dictionary::dictionaryForKey(const std::string& key) const { return objectForKeyAs<Dictionary>(key); }

void Dictionary::setObject(Ref* object, const std::string& key) {
    ENGINE_CHECK(object, "BASE", "Dictionary::setObject: null object for key \"%s\"", key.c_str());
    object->retain();
    auto [slot, inserted] = items_.try_emplace(key, object);
    if (!inserted) {
        Ref* old = slot->second;
        slot->second = object;
        old->release();
    }
}

void Dictionary::removeObjectForKey(const std::string& key) {
    auto found = items_.find(key);
    if (found != items_.end()) {
        Ref* old = found->second;
        items_.erase(found);
        old->release();
    }
}

void Dictionary::removeAllObjects() {
    std::map<std::string, Ref*> items;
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
