#pragma once

#include <memory>
#include <string>

#include "engine/director/GLView.h"
#include "engine/platform/desktop/Letterbox.h"

struct SDL_Window;

namespace engine {

/// A resizable SDL window with a GLES 2.0 context that shows an emulated screen of a fixed pixel size.
/// Frames are drawn into an offscreen target of exactly that size, then scaled to fit the window with
/// bars on the leftover sides, so the game always sees its device's screen whatever the window.
class SdlWindowView : public GLView {
public:
    struct Options {
        std::string title;
        int frameWidth = 0; ///< emulated screen, pixels
        int frameHeight = 0;
        int windowWidth = 0; ///< initial window size (shrunk to fit the display)
        int windowHeight = 0;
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
    /// Shows the emulated screen in the window, scaled to fit, and swaps; drawing goes on into the
    /// emulated screen afterwards.
    void swapBuffers() override;
    /// The emulated screen keeps its last frame: one left out is shown again as it was (call
    /// swapBuffers() again when the window needs its picture anew: exposed, resized).
    bool keepsLastFrame() const override { return true; }
    /// The pixels of the emulated screen as last drawn, rows from the top down.
    Image readPixels() const override;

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
    Letterbox letterbox() const;

    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;
    int frameWidth_ = 0;
    int frameHeight_ = 0;
    std::uint32_t framebuffer_ = 0;
    std::uint32_t colour_ = 0;
    std::uint32_t program_ = 0;
    std::uint32_t vertices_ = 0;
};

} // namespace engine
