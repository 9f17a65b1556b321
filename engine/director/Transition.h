#pragma once

#include "engine/base/Color.h"
#include "engine/base/Ref.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Scene.h"

namespace engine {

/// A scene that shows the way from the running scene to a new one over a duration, then hands over
/// to the new scene. The scenes' lifecycle calls are made by the director (see Director). Its time
/// runs with the scheduler: pausing the director freezes it.
class TransitionScene : public Scene {
public:
    Scene* getInScene() const { return in_.get(); }
    Scene* getOutScene() const { return out_.get(); }
    double getDuration() const { return duration_; }
    /// 0 at the start, 1 at the end.
    double getProgress() const;

    void update(float dt) override;
    void visit(Renderer& renderer, const AffineTransform& parentToWorld, std::uint8_t parentOpacity) override;
    /// Starts the clock; the old scene gets onExitTransitionDidStart and the new one onEnter.
    void onEnter() override;

protected:
    bool initWithDuration(float duration, Scene* scene);
    /// Draws the two scenes at the current progress.
    virtual void drawScenes(Renderer& renderer, const AffineTransform& parentToWorld,
                            std::uint8_t parentOpacity) = 0;
    /// The progress changed.
    virtual void progressChanged() {}

private:
    friend class Director;

    /// The director starts the transition from `out` (retained; may be null).
    void begin(Scene* out);
    /// The director hands over to the incoming scene: lifecycle calls of the end.
    void finish();
    /// The director drops the transition before its end: both scenes leave.
    void abandon();

    RefPtr<Scene> in_;
    RefPtr<Scene> out_;
    double duration_ = 0;
    double elapsed_ = 0;
    bool finishRequested_ = false;
    bool inEntered_ = false;
    bool outEntered_ = false;
};

/// Fades the old scene out to a colour, then the new scene in from it; each half takes half the time.
class TransitionFade : public TransitionScene {
public:
    /// A fade through `color` (black by default) over `duration` seconds to `scene`, autoreleased;
    /// null (logged) for a null scene.
    static TransitionFade* create(float duration, Scene* scene, const Color3B& color = Color3B::black());

protected:
    void drawScenes(Renderer& renderer, const AffineTransform& parentToWorld,
                    std::uint8_t parentOpacity) override;

private:
    RefPtr<LayerColor> overlay_;
};

/// Slides the new scene in from above the window over the old one, slowing towards the end.
class TransitionMoveInT : public TransitionScene {
public:
    /// A move-in from the top over `duration` seconds to `scene`, autoreleased; null (logged) for a
    /// null scene.
    static TransitionMoveInT* create(float duration, Scene* scene);

protected:
    void drawScenes(Renderer& renderer, const AffineTransform& parentToWorld,
                    std::uint8_t parentOpacity) override;
    void progressChanged() override;
};

} // namespace engine
