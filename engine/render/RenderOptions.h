#pragma once

namespace engine {

/// Which of the renderer's savings are on: all of them by default. The GPU-cost benchmark turns them
/// off to measure the same frames as they were drawn without them; the pictures are the same either
/// way.
struct RenderOptions {
    /// Quads whose pixels are all opaque draw with blending off.
    bool blendOnlyWhereNeeded = true;
    /// Quads wholly covered by a later opaque quad of the same frame are not drawn.
    bool skipCoveredQuads = true;
    /// Labels whose text has changed draw from glyphs rendered once into an atlas, not from a
    /// texture of their whole text made and sent to GL again at every change.
    bool labelsFromGlyphAtlas = true;
    /// Where the target keeps its last frame, a frame that changed nothing is not drawn, and one
    /// that changed a little is drawn only round what changed.
    bool leaveOutUnchangedFrames = true;
    /// A desktop window is drawn into straight (scaled to fit it), rather than into a target of the
    /// emulated screen's size that is then copied into the window.
    bool drawStraightToWindow = true;
    /// Large quads are drawn only where no later opaque part covers them, and the opaque parts of
    /// blended quads without blending: each such piece is a draw of its own, within a scissor.
    bool drawOnlyWhatShows = true;

    /// The options in force (the game thread's).
    static RenderOptions& current();
    /// Every saving off.
    static RenderOptions none() { return {false, false, false, false, false, false}; }
};

} // namespace engine
