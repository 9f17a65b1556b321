#pragma once

namespace engine {

class GLView;

/// The platform's one GL view: the host glue sets it up, the application hands it to the director.
GLView* getSharedGLView();
/// Sets the shared view (not owned; the platform keeps it alive for the life of the process).
void setSharedGLView(GLView* view);

} // namespace engine
