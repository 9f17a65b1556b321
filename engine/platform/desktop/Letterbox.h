#pragma once

namespace engine {

/// Where the emulated screen sits in a window of any size: scaled to fit, centred, with bars on the
/// two sides that are left over.
class Letterbox {
public:
    /// A rectangle in drawable pixels.
    struct Rect {
        int x = 0, y = 0, width = 0, height = 0;
    };
    /// A window position mapped onto the emulated screen.
    struct FramePoint {
        float x = 0, y = 0;  ///< frame pixels, origin top-left, clamped to the screen
        bool inside = false; ///< false when the position was on a bar (then clamped to the nearest edge)
    };

    /// `frame*`: the emulated screen in pixels; `drawable*`: the window's drawable area in pixels.
    Letterbox(int frameWidth, int frameHeight, int drawableWidth, int drawableHeight);

    /// The screen's rectangle with GL's origin at the bottom left (for glViewport and blits).
    Rect viewport() const;
    /// Maps a mouse position in window coordinates (origin top-left) for a window of
    /// `windowWidth` × `windowHeight` (which differs from the drawable size on high-density screens).
    FramePoint toFrame(float windowX, float windowY, int windowWidth, int windowHeight) const;
    /// The window position (origin top-left) that shows frame pixel (`frameX`, `frameY`, origin top-left).
    void toWindow(float frameX, float frameY, int windowWidth, int windowHeight, float& windowX,
                  float& windowY) const;

private:
    int frameWidth_, frameHeight_;
    int drawableWidth_, drawableHeight_;
    Rect fit_; ///< origin top-left
};

} // namespace engine
