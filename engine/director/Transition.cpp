/*
 * Plays the change from one scene to another as a scene of its own. begin() stores the outgoing
 * scene, onEnter() starts the lifecycle calls of both scenes, update() adds up the time, and
 * either finish() or abandon() closes the transition and drops both scene references. Subclasses
 * follow the clock through getProgress(), moving scenes in progressChanged() and painting in
 * drawScenes(). The flags inEntered_ and outEntered_ record which scenes were told of the start,
 * so that the closing calls match. begin() has to come before onEnter().
 */
#include "engine/director/Transition.h"

#include <algorithm>

#include "engine/actions/Action.h"
#include "engine/base/Log.h"
#include "engine/director/Director.h"

namespace engine {

bool TransitionScene::initWithDuration(float duration, Scene* scene) {
    ENGINE_CHECK_RETURN(scene != nullptr, false, "DIRECTOR", "transition: null scene");
    if (!Scene::init()) {
        return false;
    }
    // A negative duration becomes 0, so the progress is 1 at once and the first update() asks for
    // the end.
    duration_ = std::max(0.0f, duration);
    in_ = scene;
    return true;
}

double TransitionScene::getProgress() const {
    // The tolerance test comes first, so a duration of 0 never reaches the division. With a
    // duration of 2, an elapsed time of 0.5 gives 0.25.
    return elapsed_ + kTimeTolerance >= duration_ ? 1.0 : elapsed_ / duration_;
}

void TransitionScene::begin(Scene* out) {
    // A transition to the scene already running has no outgoing scene; otherwise finish() would
    // exit and clean up the scene it had just handed over to.
    out_ = out != in_.get() ? out : nullptr;
    elapsed_ = 0;
    finishRequested_ = false;
}

void TransitionScene::onEnter() {
    Scene::onEnter();
    scheduleUpdate();
    if (out_) {
        out_->onExitTransitionDidStart();
        outEntered_ = true;
    }
    if (!in_->isRunning()) {
        in_->onEnter();
    }
    inEntered_ = true;
    progressChanged();
}

void TransitionScene::update(float dt) {
    elapsed_ += dt;
    progressChanged();
    if (!finishRequested_ && elapsed_ + kTimeTolerance >= duration_) {
        // Set before the call, so further updates do not ask the director again.
        finishRequested_ = true;
        Director::instance().transitionFinished(this);
    }
}

void TransitionScene::finish() {
    // Keeps this object alive while the lifecycle calls run and the references are dropped.
    RefPtr<TransitionScene> keep(this);
    elapsed_ = duration_;
    progressChanged();
    unscheduleUpdate();
    RefPtr<Scene> in = in_;
    RefPtr<Scene> out = out_;
    if (inEntered_) {
        in->onEnterTransitionDidFinish();
    }
    if (out && outEntered_) {
        outEntered_ = false;
        out->onExit();
        out->cleanup();
    }
    onExit();
    cleanup();
    inEntered_ = false;
    out_.reset();
    in_.reset();
}

void TransitionScene::abandon() {
    RefPtr<TransitionScene> keep(this);
    RefPtr<Scene> in = in_;
    RefPtr<Scene> out = out_;
    if (out && outEntered_) {
        outEntered_ = false;
        out->onExit();
        out->cleanup();
    }
    // The old scene heard of its exit in onEnter(), but the new one has not, so it gets the whole
    // leaving sequence here.
    if (inEntered_) {
        inEntered_ = false;
        in->onExitTransitionDidStart();
        in->onExit();
        in->cleanup();
    }
    onExit();
    cleanup();
    out_.reset();
    in_.reset();
}

void TransitionScene::visit(Renderer& renderer, const AffineTransform& parentToWorld,
                            std::uint8_t parentOpacity) {
    if (isVisible()) {
        drawScenes(renderer, parentToWorld, parentOpacity);
    }
}

TransitionFade* TransitionFade::create(float duration, Scene* scene, const Color3B& color) {
    auto* transition = createAutoreleased<TransitionFade>(&TransitionFade::initWithDuration, duration, scene);
    if (transition != nullptr) {
        transition->overlay_ = LayerColor::create(Color4B(color, 0));
    }
    return transition;
}

void TransitionFade::drawScenes(Renderer& renderer, const AffineTransform& parentToWorld,
                                std::uint8_t parentOpacity) {
    // First half: the old scene darkens to the colour; second half: the new one comes out of it.
    double progress = getProgress();
    Scene* shown = progress < 0.5 ? getOutScene() : getInScene();
    if (shown != nullptr) {
        shown->visit(renderer, parentToWorld, parentOpacity);
    }
    // Cover rises to 1 at the midpoint and falls again: progress 0.25 and 0.75 both give 0.5,
    // which rounds to opacity 128.
    double cover = progress < 0.5 ? progress * 2 : (1 - progress) * 2;
    overlay_->setContentSize(Director::instance().getWinSize());
    overlay_->setOpacity(static_cast<std::uint8_t>(std::clamp(cover, 0.0, 1.0) * 255 + 0.5));
    overlay_->visit(renderer, parentToWorld, parentOpacity);
}

TransitionMoveInT* TransitionMoveInT::create(float duration, Scene* scene) {
    return createAutoreleased<TransitionMoveInT>(&TransitionMoveInT::initWithDuration, duration, scene);
}

void TransitionMoveInT::progressChanged() {
    if (Scene* in = getInScene()) {
        double remaining = 1 - getProgress();
        // Slows towards the end (quadratic ease-out); ends exactly at the origin.
        float height = Director::instance().getWinSize().height;
        // At height 1280 and progress 0.5 the scene sits at 1280 × 0.25 = 320.
        in->setPosition(0, static_cast<float>(height * remaining * remaining));
    }
}

void TransitionMoveInT::drawScenes(Renderer& renderer, const AffineTransform& parentToWorld,
                                   std::uint8_t parentOpacity) {
    if (Scene* out = getOutScene()) {
        out->visit(renderer, parentToWorld, parentOpacity);
    }
    if (Scene* in = getInScene()) {
        in->visit(renderer, parentToWorld, parentOpacity);
    }
}

} // namespace engine
