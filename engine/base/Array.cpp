/*
 * Each pointer stored in the vector is paired with one retain, and its leaving with one release.
 * Removals take the pointer out before releasing it, since a release can destroy the object and
 * run its destructor. Lookups compare addresses, not contents.
 */
#include "engine/base/Array.h"

#include <algorithm>
#include <utility>

#include "engine/base/Log.h"

namespace engine {

Array* Array::create() {
    auto* array = new Array();
    array->autorelease();
    return array;
}

Array::~Array() { removeAllObjects(); }

void Array::addObject(Ref* object) {
    ENGINE_CHECK(object, "BASE", "Array::addObject: null object");
    object->retain();
    items_.push_back(object);
}

void Array::insertObject(Ref* object, std::size_t index) {
    ENGINE_CHECK(object, "BASE", "Array::insertObject: null object");
    // An index equal to the size is allowed and appends.
    ENGINE_CHECK(index <= items_.size(), "BASE", "Array::insertObject: index %zu out of range", index);
    object->retain();
    items_.insert(items_.begin() + static_cast<std::ptrdiff_t>(index), object);
}

void Array::removeObjectAtIndex(std::size_t index) {
    ENGINE_CHECK(index < items_.size(), "BASE", "Array::removeObjectAtIndex: index %zu out of range",
                 index);
    Ref* object = items_[index];
    items_.erase(items_.begin() + static_cast<std::ptrdiff_t>(index));
    object->release();
}

void Array::removeObject(Ref* object) {
    std::size_t index = indexOfObject(object);
    if (index < items_.size()) {
        removeObjectAtIndex(index);
    }
}

void Array::removeAllObjects() {
    // After the swap items_ is already empty, so a destructor that reaches this array cannot
    // disturb the loop.
    std::vector<Ref*> items;
    items.swap(items_);
    for (Ref* object : items) {
        object->release();
    }
}

void Array::exchangeObjectAtIndex(std::size_t first, std::size_t second) {
    ENGINE_CHECK(first < items_.size() && second < items_.size(), "BASE",
                 "Array::exchangeObjectAtIndex: index out of range");
    // Both objects stay in the array, so no reference count changes.
    std::swap(items_[first], items_[second]);
}

bool Array::containsObject(const Ref* object) const { return indexOfObject(object) < items_.size(); }

std::size_t Array::indexOfObject(const Ref* object) const {
    // With three elements, an absent object gives 3.
    return static_cast<std::size_t>(std::find(items_.begin(), items_.end(), object) - items_.begin());
}

} // namespace engine
