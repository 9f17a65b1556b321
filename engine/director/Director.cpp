/*
 * Drives the game frame by frame: the host calls mainLoop or stepFrame, and both lead to drawFrame
 * while the animation runs. Scene changes are requests: replaceScene and transitionFinished only
 * record them, and applyNextScene carries them out between updating and drawing, so that an action
 * or timer does not have its scene torn down under it. Touch reports become Touch objects that
 * live from a finger's beginning to its end, while motion and key events go to registered layers
 * whose lists may change during delivery.
 */
#include "engine/director/Director.h"

#include <algorithm>
#include <cmath>

#include "engine/base/AutoreleasePool.h"
#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"
#include "engine/director/GLView.h"
#include "engine/director/NotificationCenter.h"
#include "engine/director/Transition.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Touch.h"

namespace engine {

namespace {
constexpr const char* kTag = "DIRECTOR";
}

Director& Director::instance() {
    // Never destroyed, so that no singleton outlives another at exit.
    static auto* director = new Director();
    return *director;
}

Director::Director() = default;

Director::~Director() {
    end();
}

// --- Window --------------------------------------------------------------------------------------

void Director::setOpenGLView(GLView* view) {
    view_ = view;
}

void Director::setFrameSize(const Size& pixels) {
    // Kept even while a view is set, since it becomes the window size again once the view is taken
    // away.
    frameSize_ = pixels;
    if (view_ != nullptr) {
        view_->setFrameSize(pixels);
    }
}

Size Director::getWinSizeInPixels() const {
    return view_ != nullptr ? view_->getFrameSize() : frameSize_;
}

Size Director::getWinSize() const {
    Size pixels = getWinSizeInPixels();
    return {pixels.width / contentScale_, pixels.height / contentScale_};
}

void Director::setContentScaleFactor(float scale) {
    ENGINE_CHECK(scale > 0, kTag, "setContentScaleFactor: %g is not positive", static_cast<double>(scale));
    useContentScale(scale);
}

bool Director::enableRetinaDisplay(bool enabled) {
    if (!enabled) {
        useContentScale(1);
        return true;
    }
    if (!highResolutionAvailable_) {
        return false;
    }
    useContentScale(2);
    return true;
}

// Textures loaded from now on take the same scale.
void Director::useContentScale(float scale) {
    contentScale_ = scale;
    TextureCache::instance().setContentScale(scale);
}

// --- Scenes --------------------------------------------------------------------------------------

void Director::runWithScene(Scene* scene) {
    ENGINE_CHECK(scene != nullptr, kTag, "runWithScene: null scene");
    if (running_) {
        replaceScene(scene);
        return;
    }
    // The scene goes through the same slot as replaceScene but is applied at once, so it has been
    // entered and is the running scene when this returns. A transition works here too, with a null
    // outgoing scene.
    next_ = scene;
    applyNextScene();
    startAnimation();
}

void Director::replaceScene(Scene* scene) {
    ENGINE_CHECK(scene != nullptr, kTag, "replaceScene: null scene");
    // A second request before the next frame takes the place of the first, whose scene is then let
    // go without having been entered.
    next_ = scene;
}

bool Director::isSendingTransition() const {
    return dynamic_cast<TransitionScene*>(running_.get()) != nullptr;
}

void Director::enterScene(Scene* scene) {
    scene->onEnter();
    scene->onEnterTransitionDidFinish();
}

void Director::exitScene(Scene* scene) {
    scene->onExitTransitionDidStart();
    scene->onExit();
    scene->cleanup();
}

void Director::transitionFinished(TransitionScene* transition) {
    // Only the running transition is accepted. The pointer kept is a plain one, and running_ keeps
    // its object alive until applyNextScene or end clears it.
    if (transition == running_.get()) {
        finishedTransition_ = transition;
    }
}

void Director::applyNextScene() {
    if (finishedTransition_ != nullptr && finishedTransition_ == running_.get()) {
        // The transition ran its time: its incoming scene takes over.
        RefPtr<Scene> transition = running_;
        // The local reference above keeps the transition alive through finish(). The incoming
        // scene is installed first, so that callbacks made during finish() already find it
        // running.
        running_ = finishedTransition_->getInScene();
        finishedTransition_->finish();
        touchDispatcher_.setDispatchEvents(true);
    }
    finishedTransition_ = nullptr;
    // Tested after finish(), so a scene requested during the hand-over is applied in this same
    // frame.
    if (!next_) {
        return;
    }
    RefPtr<Scene> next = std::move(next_);
    // The slot is emptied before the scene callbacks below, so a replaceScene made from one of
    // them stays pending for the next frame.
    next_.reset();
    if (auto* current = dynamic_cast<TransitionScene*>(running_.get())) {
        // A new scene arrives while a transition runs: complete that one at once first.
        RefPtr<Scene> transition = running_;
        running_ = current->getInScene();
        current->finish();
        touchDispatcher_.setDispatchEvents(true);
    }
    if (auto* transition = dynamic_cast<TransitionScene*>(next.get())) {
        // The outgoing scene is passed while running_ still holds it; it is null when the
        // transition is the first scene.
        transition->begin(running_.get());
        RefPtr<Scene> out = running_; // the transition holds it from here on
        running_ = next;
        // Both hand-overs above and end() switch this back on; another way out of a transition
        // would have to do the same.
        touchDispatcher_.setDispatchEvents(false);
        transition->onEnter();
        return;
    }
    if (running_) {
        RefPtr<Scene> old = std::move(running_);
        // The running scene is null during the old scene's exit callbacks. The local reference
        // keeps the old scene alive through them and is dropped before the next scene enters.
        running_.reset();
        exitScene(old.get());
    }
    running_ = next;
    enterScene(next.get());
}

void Director::end() {
    stopAnimation();
    // A pending scene has not been entered, so dropping the reference is enough and no exit
    // callbacks are due.
    next_.reset();
    finishedTransition_ = nullptr;
    if (running_) {
        RefPtr<Scene> old = std::move(running_);
        running_.reset();
        if (auto* transition = dynamic_cast<TransitionScene*>(old.get())) {
            transition->abandon();
        } else {
            exitScene(old.get());
        }
    }
    // If a transition was cut short, touches are still switched off and would stay so for the next
    // scene.
    touchDispatcher_.setDispatchEvents(true);
    touches_.clear();
    paused_ = false;
}

// --- Frames --------------------------------------------------------------------------------------

void Director::pause() {
    paused_ = true;
}

void Director::resume() {
    paused_ = false;
    // The next mainLoop then passes a time of 0 rather than the gap since the frame before.
    lastFrameValid_ = false;
}

void Director::startAnimation() {
    animating_ = true;
    lastFrameValid_ = false;
}

void Director::stopAnimation() {
    animating_ = false;
}

void Director::setAnimationInterval(double interval) {
    ENGINE_CHECK(interval > 0, kTag, "setAnimationInterval: %g is not positive", interval);
    animationInterval_ = interval;
}

void Director::mainLoop() {
    auto now = std::chrono::steady_clock::now();
    double dt = lastFrameValid_ ? std::chrono::duration<double>(now - lastFrame_).count() : 0.0;
    // Recorded even while stopped, and before drawing, so that this frame's own work counts
    // towards the next one's time.
    lastFrame_ = now;
    lastFrameValid_ = true;
    if (!animating_) {
        AutoreleasePool::instance().drain();
        return;
    }
    // With the default limit a stall of 0.5 seconds is passed on as 1/15, about 0.067.
    drawFrame(static_cast<float>(std::clamp(dt, 0.0, maxFrameTime_)));
}

void Director::stepFrame(double dt) {
    if (!animating_) {
        AutoreleasePool::instance().drain();
        return;
    }
    // There is no upper cap here, unlike in mainLoop; only a negative time is raised to 0.
    drawFrame(static_cast<float>(std::max(0.0, dt)));
}

void Director::drawFrame(float dt) {
    auto start = std::chrono::steady_clock::now();
    // The pause covers just these two calls, so a requested scene change still takes effect while
    // paused.
    if (!paused_) {
        actionManager_.update(dt);
        scheduler_.tick(dt);
    }
    // Placed after the updates, so a scene entered here is drawn in this frame and gets its first
    // update in the next.
    applyNextScene();
    if (renderer_ != nullptr && running_) {
        FrameSetup setup;
        setup.windowPoints = getWinSize();
        setup.contentScale = contentScale_;
        if (view_ != nullptr) {
            GLView::FrameTarget target = view_->beginFrame();
            setup.keepsLastFrame = target.keepsLastFrame;
            setup.viewport = target.viewport;
        }
        renderer_->beginFrame(setup);
        running_->visit(*renderer_, AffineTransform::identity(), 255);
        renderer_->endFrame();
        if (view_ != nullptr) {
            view_->endFrame(renderer_->lastFrameDrawn(), renderer_->lastFrameChange());
        }
    }
    // Draining after drawing lets objects autoreleased during the updates last until the frame is
    // drawn; whatever must live longer has to be retained.
    AutoreleasePool::instance().drain();
    ++totalFrames_;
    if (renderer_ != nullptr && running_) {
        // What is left of the frame's time goes to textures decoded ahead, so that none of them
        // has to wait for its upload when it is first drawn.
        double spent = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        // With the default interval and 10 ms spent, about 6.7 ms are offered; a frame that
        // overran passes a negative amount.
        TextureCache::instance().uploadDecodedTextures(animationInterval_ - spent);
    }
}

// --- Services ------------------------------------------------------------------------------------

NotificationCenter& Director::getNotificationCenter() {
    return NotificationCenter::instance();
}

void Director::setResourceDirectory(const std::string& directory) {
    FileUtils::instance().setResourceDirectory(directory);
}

const std::string& Director::getResourceDirectory() const {
    return FileUtils::instance().getResourceDirectory();
}

void Director::purgeCachedData() {
    if (purgeHandler_) {
        purgeHandler_();
    }
}

// --- Input ---------------------------------------------------------------------------------------

Point Director::toPoints(float xPixels, float yPixels) const {
    Size pixels = getWinSizeInPixels();
    // The host counts y downwards from the top and the game upwards from the bottom. With a window
    // 640 pixels high and a scale of 2, y = 100 becomes (640 - 100) / 2 = 270 points.
    return {xPixels / contentScale_, (pixels.height - yPixels) / contentScale_};
}

Touch* Director::touchFor(int id, bool create) {
    for (const RefPtr<Touch>& touch : touches_) {
        if (touch->getId() == id) {
            return create ? nullptr : touch.get(); // a second beginning of a finger that is down is ignored
        }
    }
    if (!create) {
        return nullptr;
    }
    auto* touch = new Touch();
    touches_.emplace_back(touch);
    // touches_ has taken its own reference, so the one from new is given back, and the touch stays
    // valid for the caller because the list holds it.
    touch->release();
    return touch;
}

void Director::handleTouches(TouchDispatcher::Phase phase, const int* ids, const float* xs, const float* ys,
                             int count) {
    ENGINE_CHECK(count >= 0 && (count == 0 || (ids != nullptr && xs != nullptr && ys != nullptr)), kTag,
                 "touch report without data");
    const bool began = phase == TouchDispatcher::Phase::Began;
    // These references keep lifted touches alive through the dispatch, after they have left
    // touches_.
    std::vector<RefPtr<Touch>> event;
    event.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        // A finger with no usable position does not begin; one that moves or lifts stays where it was.
        const bool placed = std::isfinite(xs[i]) && std::isfinite(ys[i]);
        Touch* touch = began && !placed ? nullptr : touchFor(ids[i], began);
        // Skips unplaced beginnings, repeated beginnings, and moves or ends of fingers that are
        // not down.
        if (touch == nullptr) {
            continue;
        }
        if (began) {
            touch->begin(ids[i], toPoints(xs[i], ys[i]), getWinSize().height);
        } else if (placed) {
            touch->moveTo(toPoints(xs[i], ys[i]));
        }
        event.emplace_back(touch);
    }
    if (phase == TouchDispatcher::Phase::Ended || phase == TouchDispatcher::Phase::Cancelled) {
        // Done before the dispatch, so that a handler which causes another report finds the lifted
        // finger's id free for a new beginning.
        std::erase_if(touches_, [&event](const RefPtr<Touch>& t) {
            return std::find(event.begin(), event.end(), t) != event.end();
        });
    }
    if (event.empty()) {
        return;
    }
    eventTouches_.clear();
    for (const RefPtr<Touch>& touch : event) {
        eventTouches_.push_back(touch.get());
    }
    // The buffer is moved into a local for the dispatch, so a nested report fills another vector
    // and leaves this one intact. Afterwards the emptied storage goes back for reuse.
    std::vector<Touch*> touches;
    touches.swap(eventTouches_);
    touchDispatcher_.dispatch(phase, touches);
    touches.clear();
    eventTouches_.swap(touches);
}

void Director::handleTouchesBegin(const int* ids, const float* xs, const float* ys, int count) {
    handleTouches(TouchDispatcher::Phase::Began, ids, xs, ys, count);
}

void Director::handleTouchesMove(const int* ids, const float* xs, const float* ys, int count) {
    handleTouches(TouchDispatcher::Phase::Moved, ids, xs, ys, count);
}

void Director::handleTouchesEnd(const int* ids, const float* xs, const float* ys, int count) {
    handleTouches(TouchDispatcher::Phase::Ended, ids, xs, ys, count);
}

void Director::handleTouchesCancel(const int* ids, const float* xs, const float* ys, int count) {
    handleTouches(TouchDispatcher::Phase::Cancelled, ids, xs, ys, count);
}

void Director::InputLayers::add(Layer* layer) {
    // A layer is listed once, so it gets each event once and a single remove is enough. The list
    // does not retain it, so a layer must be removed before it is destroyed.
    if (layer != nullptr && std::find(layers.begin(), layers.end(), layer) == layers.end()) {
        layers.push_back(layer);
    }
}

void Director::InputLayers::remove(Layer* layer) {
    auto it = std::find(layers.begin(), layers.end(), layer);
    if (it == layers.end()) {
        return;
    }
    // Erasing during delivery would shift the entries under the index loop: with A, B, C and A
    // removing itself at index 0, B would move to 0 and be skipped. The slot is emptied instead
    // and closed up later.
    if (dispatching > 0) {
        *it = nullptr;
        needsCompaction = true;
    } else {
        layers.erase(it);
    }
}

void Director::InputLayers::compact() {
    // The counter tracks nested deliveries, so the list shrinks only when the outermost one has
    // ended.
    if (needsCompaction && dispatching == 0) {
        std::erase(layers, nullptr);
        needsCompaction = false;
    }
}

void Director::addAccelerometerLayer(Layer* layer) {
    accelerometerLayers_.add(layer);
}
void Director::removeAccelerometerLayer(Layer* layer) {
    accelerometerLayers_.remove(layer);
}
void Director::addKeypadLayer(Layer* layer) {
    keypadLayers_.add(layer);
}
void Director::removeKeypadLayer(Layer* layer) {
    keypadLayers_.remove(layer);
}

void Director::handleAccelerometer(double x, double y, double z, double timestamp) {
    // Layers receive a pointer to this one record, so a handler that keeps it will see the values
    // of later samples.
    acceleration_.x = x;
    acceleration_.y = y;
    acceleration_.z = z;
    acceleration_.timestamp = timestamp;
    InputLayers& list = accelerometerLayers_;
    ++list.dispatching;
    // The count is fixed here, so a layer added by a handler waits for the next sample. Indexing
    // stays valid when such an addition reallocates the vector, and entries are not erased
    // meanwhile.
    const std::size_t count = list.layers.size();
    for (std::size_t i = 0; i < count; ++i) {
        if (Layer* layer = list.layers[i]) {
            // Keeps the layer alive until its handler returns, even if the handler drops the last
            // other reference.
            RefPtr<Layer> keep(layer);
            layer->onAccelerometer(&acceleration_);
        }
    }
    --list.dispatching;
    list.compact();
}

bool Director::dispatchKey(bool back) {
    InputLayers& list = keypadLayers_;
    bool handled = false;
    ++list.dispatching;
    const std::size_t count = list.layers.size();
    for (std::size_t i = 0; i < count; ++i) {
        if (Layer* layer = list.layers[i]) {
            RefPtr<Layer> keep(layer);
            // True means that a registered layer was called, not that it acted on the key; the
            // remaining layers still get it.
            handled = true;
            if (back) {
                layer->onKeyBack();
            } else {
                layer->onKeyMenu();
            }
        }
    }
    --list.dispatching;
    list.compact();
    return handled;
}

bool Director::handleKeyBack() {
    return dispatchKey(true);
}

bool Director::handleKeyMenu() {
    return dispatchKey(false);
}

} // namespace engine
