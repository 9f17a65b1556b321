#pragma once

#include <cstddef>
#include <cstdint>

namespace engine {

/// Something that owns GL objects and can make them again after the GL context was lost.
/// A restorable registers itself on construction and leaves the registry on destruction.
/// After a loss the registry rebuilds the batcher first, then every object, each phase in the order
/// the restorables were made (so a texture is back before anything that draws with it).
class GLRestorable {
public:
    enum class Phase : std::uint8_t {
        Batcher, ///< renderers: programs and buffers
        Object,  ///< textures, label textures
    };

    GLRestorable(const GLRestorable&) = delete;
    GLRestorable& operator=(const GLRestorable&) = delete;

    /// Forgets every GL name without deleting it: the context that made them is gone.
    virtual void dropGLObjects() = 0;
    /// Makes the GL objects again in the current context, from their source.
    virtual void restoreGLObjects() = 0;

protected:
    explicit GLRestorable(Phase phase);
    virtual ~GLRestorable();

private:
    friend class GLContextGuard;
    Phase phase_;
};

/// The host's entry points for a lost GL context (Android destroys it when the app goes to the
/// background; a desktop host may recreate its surface).
class GLContextGuard {
public:
    /// Call when the context is gone (or about to go): every restorable forgets its GL names.
    static void contextLost();
    /// Call once a new context is current: invalidates the GL state cache, then rebuilds the batcher
    /// and every registered object from its source. Safe to call when nothing was lost (the old
    /// names are forgotten first, so it also serves a host that only learns of the new context).
    static void contextRestored();
    /// How many restorables are registered (for checks in tests).
    static std::size_t registeredCount();
};

} // namespace engine
