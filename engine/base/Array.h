#pragma once

#include <cstddef>
#include <vector>

#include "engine/base/Ref.h"

namespace engine {

/// An ordered list of reference-counted objects; it holds a reference to each element.
class Array : public Ref {
public:
    /// A new empty array, autoreleased.
    static Array* create();

    Array() = default;
    ~Array() override;

    std::size_t count() const { return items_.size(); }
    bool empty() const { return items_.empty(); }
    /// The element at `index` (do not keep it beyond the array's life without retaining it).
    Ref* objectAtIndex(std::size_t index) const { return items_.at(index); }
    /// The last element, or null for an empty array.
    Ref* lastObject() const { return items_.empty() ? nullptr : items_.back(); }
    /// The element at `index` as a T, or null when it is of another type.
    template <class T>
    T* objectAtIndexAs(std::size_t index) const {
        return dynamic_cast<T*>(objectAtIndex(index));
    }

    void addObject(Ref* object);
    void insertObject(Ref* object, std::size_t index);
    void removeObjectAtIndex(std::size_t index);
    /// Removes the first occurrence of `object`, if any.
    void removeObject(Ref* object);
    void removeAllObjects();
    void exchangeObjectAtIndex(std::size_t first, std::size_t second);
    bool containsObject(const Ref* object) const;
    /// The index of the first occurrence, or count() when absent.
    std::size_t indexOfObject(const Ref* object) const;

    /// Room for `count` elements, so that filling the array allocates once.
    void reserve(std::size_t count) { items_.reserve(count); }

    std::vector<Ref*>::const_iterator begin() const { return items_.begin(); }
    std::vector<Ref*>::const_iterator end() const { return items_.end(); }

private:
    std::vector<Ref*> items_;
};

} // namespace engine
