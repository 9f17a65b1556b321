/*
 * Holds one unowned view pointer, null until the host sets it.
 */
#include "engine/director/SharedGLView.h"

namespace engine {

namespace {
GLView* gSharedView = nullptr;
}

GLView* getSharedGLView() { return gSharedView; }

void setSharedGLView(GLView* view) { gSharedView = view; }

} // namespace engine
