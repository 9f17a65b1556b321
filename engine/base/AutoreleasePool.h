#pragma once

#include <vector>

namespace engine {

class Ref;

/// The pool of references that are given up at the end of every frame.
class AutoreleasePool {
public:
    /// The one pool of the game thread.
    static AutoreleasePool& instance();

    /// Takes over one reference of `object`, to be released by the next drain.
    void add(Ref* object);
    /// Releases every reference taken since the last drain. Keeps its storage, so a warm pool
    /// allocates nothing.
    void drain();
    /// Whether `object` is waiting in the pool.
    bool contains(const Ref* object) const;
    /// How many references wait in the pool.
    std::size_t size() const { return objects_.size(); }

private:
    std::vector<Ref*> objects_;
    std::vector<Ref*> draining_;
};

} // namespace engine
