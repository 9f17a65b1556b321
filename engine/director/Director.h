#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/actions/ActionManager.h"
#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"
#include "engine/director/Acceleration.h"
#include "engine/director/Scheduler.h"
#include "engine/director/TouchDispatcher.h"

namespace engine {

class GLView;
class Layer;
class NotificationCenter;
class Renderer;
class Scene;
class Touch;
class TransitionScene;

/// Runs the game: the running scene, the frame loop, the window's size and content scale, and the
/// dispatch of input. One per process, on the game thread.
///
/// A frame (mainLoop or stepFrame): unless paused, the actions step, then the per-frame updates,
/// then the interval timers; then a pending scene change takes effect; then the running scene is
/// drawn through the renderer (when one is installed) and the view shows it; then the autorelease
/// pool drains; then what is left of the frame interval goes to uploading textures decoded ahead.
/// Nothing happens while the animation is stopped except the drain.
///
/// Scene changes: replaceScene takes effect at the next frame. Without a transition the old scene
/// gets onExitTransitionDidStart, onExit and cleanup, then the new one onEnter and
/// onEnterTransitionDidFinish. With a transition, when it starts the old scene gets
/// onExitTransitionDidStart and the new one onEnter; when it ends the new scene gets
/// onEnterTransitionDidFinish and then the old one onExit and cleanup, and the old scene is released.
/// Touches are not delivered while a transition runs.
class Director {
public:
    /// The one director.
    static Director& instance();

    // --- Window --------------------------------------------------------------------------------

    /// The view the platform draws into (not owned); its frame size is the window in pixels.
    void setOpenGLView(GLView* view);
    GLView* getOpenGLView() const { return view_; }
    bool hasOpenGLView() const { return view_ != nullptr; }
    /// The window in pixels when there is no view (headless hosts and tests).
    void setFrameSize(const Size& pixels);
    /// The window size in points: pixels divided by the content scale.
    Size getWinSize() const;
    Size getWinSizeInPixels() const;
    /// Points to pixels (1 by default).
    void setContentScaleFactor(float scale);
    float getContentScaleFactor() const { return contentScale_; }
    /// Whether the device has a high-resolution (2×) display; the platform tells.
    void setHighResolutionAvailable(bool available) { highResolutionAvailable_ = available; }
    /// Asks for the high-resolution display: on success the content scale becomes 2 and true is
    /// returned; false when the device has none. Turning it off sets the scale back to 1.
    bool enableRetinaDisplay(bool enabled);
    void setDisplayStats(bool display) { displayStats_ = display; }
    bool isDisplayStats() const { return displayStats_; }

    // --- Scenes --------------------------------------------------------------------------------

    /// Makes `scene` (retained) the running scene at once and starts the animation. Only for the
    /// first scene; with a scene running it acts as replaceScene.
    void runWithScene(Scene* scene);
    /// Makes `scene` (retained; may be a transition) the running scene at the next frame.
    void replaceScene(Scene* scene);
    /// The running scene (a transition while one runs), or null. Do not keep it without retaining.
    Scene* getRunningScene() const { return running_.get(); }
    /// Whether a transition is the running scene.
    bool isSendingTransition() const;
    /// Ends the running and the pending scene (exit, clean-up, release) and stops the animation;
    /// the director can run a scene again afterwards.
    void end();

    // --- Frames --------------------------------------------------------------------------------

    /// Freezes actions, updates and timers; drawing and input go on.
    void pause();
    void resume();
    bool isPaused() const { return paused_; }
    void startAnimation();
    void stopAnimation();
    bool isAnimating() const { return animating_; }
    /// The frame interval the host should keep, in seconds.
    void setAnimationInterval(double interval);
    double getAnimationInterval() const { return animationInterval_; }
    /// The longest frame time mainLoop passes on (a stall does not make things jump).
    void setMaxFrameTime(double seconds) { maxFrameTime_ = seconds; }
    double getMaxFrameTime() const { return maxFrameTime_; }
    /// One frame with the wall-clock time since the last one, capped at the max frame time.
    void mainLoop();
    /// One frame of exactly `dt` seconds (headless hosts, replays and tests).
    void stepFrame(double dt);
    /// Frames run since the process started.
    std::uint64_t getTotalFrames() const { return totalFrames_; }
    /// The renderer frames are drawn through (not owned); none draws nothing.
    void setRenderer(Renderer* renderer) { renderer_ = renderer; }
    Renderer* getRenderer() const { return renderer_; }

    // --- Services ------------------------------------------------------------------------------

    Scheduler& getScheduler() { return scheduler_; }
    ActionManager& getActionManager() { return actionManager_; }
    TouchDispatcher& getTouchDispatcher() { return touchDispatcher_; }
    NotificationCenter& getNotificationCenter();
    /// The sub-folder of the resource root searched first for assets ("iphonehd").
    void setResourceDirectory(const std::string& directory);
    const std::string& getResourceDirectory() const;
    /// Asks the caches to drop what nothing uses (they install the call-back).
    void setPurgeCachedDataHandler(std::function<void()> handler) { purgeHandler_ = std::move(handler); }
    void purgeCachedData();

    // --- Input from the host -------------------------------------------------------------------

    /// Touch reports in pixels with the origin at the top-left corner, as the host has them.
    void handleTouchesBegin(const int* ids, const float* xs, const float* ys, int count);
    void handleTouchesMove(const int* ids, const float* xs, const float* ys, int count);
    void handleTouchesEnd(const int* ids, const float* xs, const float* ys, int count);
    void handleTouchesCancel(const int* ids, const float* xs, const float* ys, int count);
    /// Refreshes the one acceleration record in place and hands it to every accelerometer-enabled
    /// layer.
    void handleAccelerometer(double x, double y, double z, double timestamp);
    const Acceleration& getAcceleration() const { return acceleration_; }
    /// The back key: true when a keypad-enabled layer received it.
    bool handleKeyBack();
    /// The menu key: true when a keypad-enabled layer received it.
    bool handleKeyMenu();

    /// Layers register here while they are running with the input switched on.
    void addAccelerometerLayer(Layer* layer);
    void removeAccelerometerLayer(Layer* layer);
    void addKeypadLayer(Layer* layer);
    void removeKeypadLayer(Layer* layer);

    Director(const Director&) = delete;
    Director& operator=(const Director&) = delete;

private:
    friend class TransitionScene;

    Director();
    ~Director();
    /// Sets the content scale, and the texture cache's with it.
    void useContentScale(float scale);

    void drawFrame(float dt);
    void applyNextScene();
    void enterScene(Scene* scene);
    void exitScene(Scene* scene);
    /// A transition that ran its time asks to hand over to its incoming scene.
    void transitionFinished(TransitionScene* transition);
    void handleTouches(TouchDispatcher::Phase phase, const int* ids, const float* xs, const float* ys,
                       int count);
    Touch* touchFor(int id, bool create);
    Point toPoints(float xPixels, float yPixels) const;
    bool dispatchKey(bool back);

    struct InputLayers {
        std::vector<Layer*> layers;
        int dispatching = 0;
        bool needsCompaction = false;
        void add(Layer* layer);
        void remove(Layer* layer);
        void compact();
    };

    GLView* view_ = nullptr;
    Size frameSize_;
    float contentScale_ = 1;
    bool highResolutionAvailable_ = false;
    bool displayStats_ = false;

    RefPtr<Scene> running_;
    RefPtr<Scene> next_;
    TransitionScene* finishedTransition_ = nullptr; ///< the running transition that asked to end
    bool paused_ = false;
    bool animating_ = false;
    double animationInterval_ = 1.0 / 60;
    double maxFrameTime_ = 1.0 / 15;
    std::chrono::steady_clock::time_point lastFrame_;
    bool lastFrameValid_ = false;
    std::uint64_t totalFrames_ = 0;
    Renderer* renderer_ = nullptr;
    std::function<void()> purgeHandler_;

    Scheduler scheduler_;
    ActionManager actionManager_;
    TouchDispatcher touchDispatcher_;
    std::vector<RefPtr<Touch>> touches_;
    std::vector<Touch*> eventTouches_;
    Acceleration acceleration_;
    InputLayers accelerometerLayers_;
    InputLayers keypadLayers_;
};

} // namespace engine
