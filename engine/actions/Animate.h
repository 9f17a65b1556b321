#pragma once

#include "engine/actions/Animation.h"
#include "engine/actions/IntervalAction.h"
#include "engine/base/Ref.h"

namespace engine {

class SpriteFrame;

/// Shows the frames of an animation on a sprite: frame i from i × delay on. The target must be a
/// Sprite (another node is left alone, with a log line).
class Animate : public ActionInterval {
public:
    /// An animate of `animation` (retained), autoreleased; null for a null animation.
    static Animate* create(Animation* animation);

    void startWithTarget(Node* target) override;
    void stop() override;
    void update(double progress) override;
    Animation* getAnimation() const { return animation_.get(); }

protected:
    explicit Animate(Animation* animation);

private:
    RefPtr<Animation> animation_;
    RefPtr<SpriteFrame> originalFrame_;
    std::size_t shown_ = 0;
    bool anyShown_ = false;
};

} // namespace engine
