#pragma once

#include <memory>
#include <string>

#include "engine/director/GLView.h"
#include "engine/platform/desktop/Letterbox.h"
#include "engine/render/GLFrameTarget.h"

struct SDL_Window;

namespace engine {

/// A resizable SDL window with a GLES 2.0 context that shows an emulated screen of a fixed pixel size,
/// scaled to fit the window with bars on the leftover sides, so the game always sees its device's
/// screen whatever the window. Frames are drawn straight into the window, scaled, where its back
/// buffer is kept from one frame to the next (so a frame left out, or drawn only where it changed,
/// still shows the rest); elsewhere, or when the emulated screen's own pixels are wanted, into an
/// offscreen target of exactly the screen's size that is then copied into the window.
class SdlWindowView : public GLView {
public:
    struct Options {
        std::string title;
        int frameWidth = 0; ///< emulated screen, pixels
        int frameHeight = 0;
        int windowWidth = 0; ///< initial window size (shrunk to fit the display)
        int windowHeight = 0;
        /// Draw through the offscreen target, whose pixels readPixels() gives (for screenshots).
        bool keepScreenPixels = false;
    };

    /// Opens the window and its context (current); null (logged) when SDL cannot.
    static std::unique_ptr<SdlWindowView> open(const Options& options);
    ~SdlWindowView() override;
    SdlWindowView(const SdlWindowView&) = delete;
    SdlWindowView& operator=(const SdlWindowView&) = delete;

    int getFrameWidth() const { return frameWidth_; }
    int getFrameHeight() const { return frameHeight_; }
    SDL_Window* getWindow() const { return window_; }

    /// Makes the context current with drawing directed at the emulated screen.
    bool makeCurrent() override;
    /// Drawn straight: where the frame goes in the window; after a change of the window's size,
    /// the bars are cleared and the frame is to be drawn whole.
    FrameTarget beginFrame() override;
    /// Shows the last frame in the window, scaled to fit, and swaps; also what to call when the
    /// window needs its picture anew (exposed, resized).
    void swapBuffers() override;
    /// The window (or the emulated screen) keeps its last frame: one left out is shown again as
    /// it was.
    bool keepsLastFrame() const override { return true; }
    /// The pixels of the last frame, rows from the top down: the emulated screen's, or when drawn
    /// straight, the window's where it shows that screen.
    Image readPixels() const override;
    /// Whether frames are drawn straight into the window.
    bool drawsStraight() const { return straight_; }

    /// Maps a mouse position (window coordinates) onto the emulated screen.
    Letterbox::FramePoint toFrame(int windowX, int windowY) const;
    /// The window position that shows a pixel of the emulated screen (both origins top-left).
    void toWindow(float frameX, float frameY, int& windowX, int& windowY) const;
    void toggleFullscreen();

    /// Throws the GL context away and makes a new one, rebuilding every GL object.
    bool recreateContext() override;
    bool hasContext() const { return context_ != nullptr; }

private:
    SdlWindowView() = default;
    bool createContext();
    void destroyContext();
    bool buildTarget();
    /// Asks the window's surface to keep its back buffer through a swap; false when it cannot.
    static bool keepBackBuffer();
    Letterbox letterbox() const;

    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;
    int frameWidth_ = 0;
    int frameHeight_ = 0;
    bool keepScreenPixels_ = false;
    bool straight_ = false;
    int drawnWidth_ = 0; ///< drawn straight: the drawable size of the frame in the window
    int drawnHeight_ = 0;
    GLFrameTarget screen_; ///< the emulated screen, when not drawn straight
};

} // namespace engine
