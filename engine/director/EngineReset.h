#pragma once

namespace engine {

/// Puts the engine's singletons back as they are at start-up, so that one test cannot leak into the
/// next: ends the running scene, drops every action, timer and touch handler, lets go of the renderer
/// and the view (not destroyed: their owners keep them), empties the sprite-frame and texture caches
/// (while the GL context, if any, is still current) and drains the autorelease pool.
void resetEngine();

} // namespace engine
