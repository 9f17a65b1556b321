#pragma once

#include <cstdint>
#include <utility>

namespace engine {

/// Intrusive reference count. A new object starts with one reference, owned by whoever made it.
class Ref {
public:
    Ref(const Ref&) = delete;
    Ref& operator=(const Ref&) = delete;
    virtual ~Ref() = default;

    /// Adds a reference.
    void retain() { ++references_; }
    /// Gives up a reference; the object deletes itself when the last one goes.
    void release();
    /// Hands one reference to the autorelease pool, which gives it up when the frame ends.
    Ref* autorelease();
    /// The current number of references.
    std::uint32_t getReferenceCount() const { return references_; }

protected:
    Ref() = default;

private:
    std::uint32_t references_ = 1;
};

/// Makes a T, runs `init(args...)` on it and returns it autoreleased; deletes it and returns null when
/// `init` fails. The usual body of a `create…` factory.
template <class T, class Init, class... Args>
T* createAutoreleased(Init init, Args&&... args) {
    T* object = new T();
    if ((object->*init)(std::forward<Args>(args)...)) {
        object->autorelease();
        return object;
    }
    delete object;
    return nullptr;
}

/// Owning smart pointer over Ref: retains on copy, releases on destruction.
template <class T>
class RefPtr {
public:
    RefPtr() = default;
    RefPtr(T* object) : object_(object) { // NOLINT(google-explicit-constructor): a pointer that retains
        if (object_) {
            object_->retain();
        }
    }
    RefPtr(const RefPtr& other) : RefPtr(other.object_) {}
    RefPtr(RefPtr&& other) noexcept : object_(std::exchange(other.object_, nullptr)) {}
    ~RefPtr() { reset(); }
    RefPtr& operator=(RefPtr other) noexcept {
        std::swap(object_, other.object_);
        return *this;
    }
    void reset() {
        if (object_) {
            std::exchange(object_, nullptr)->release();
        }
    }
    T* get() const { return object_; }
    T* operator->() const { return object_; }
    T& operator*() const { return *object_; }
    explicit operator bool() const { return object_ != nullptr; }
    bool operator==(const RefPtr& other) const = default;

private:
    T* object_ = nullptr;
};

} // namespace engine
