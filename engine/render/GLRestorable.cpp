/*
 * Keeps the live restorables in one list, in construction order, and walks it when the GL context
 * goes or returns.
 */
#include "engine/render/GLRestorable.h"

#include <algorithm>
#include <vector>

#include "engine/render/GLStateCache.h"

namespace engine {

namespace {

std::vector<GLRestorable*>& registry() {
    // Built on first use, so a restorable constructed during static initialisation finds it ready.
    static std::vector<GLRestorable*> restorables;
    return restorables;
}

} // namespace

GLRestorable::GLRestorable(Phase phase) : phase_(phase) {
    registry().push_back(this);
}

GLRestorable::~GLRestorable() {
    auto& all = registry();
    // std::remove keeps the others in order, which the rebuild order relies on.
    all.erase(std::remove(all.begin(), all.end(), this), all.end());
}

void GLContextGuard::contextLost() {
    GLStateCache::instance().invalidate();
    // A copy: dropping never registers anything, but a restorable may go away while we run.
    std::vector<GLRestorable*> all = registry();
    for (GLRestorable* restorable : all) {
        restorable->dropGLObjects();
    }
}

void GLContextGuard::contextRestored() {
    contextLost();
    for (auto phase : {GLRestorable::Phase::Batcher, GLRestorable::Phase::Object}) {
        // Copied afresh for each phase, so an object registered while the batchers rebuild is
        // still reached in the Object phase.
        std::vector<GLRestorable*> all = registry();
        for (GLRestorable* restorable : all) {
            if (restorable->phase_ == phase) {
                restorable->restoreGLObjects();
            }
        }
    }
}

std::size_t GLContextGuard::registeredCount() {
    return registry().size();
}

} // namespace engine
