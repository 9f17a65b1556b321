#pragma once

#include "engine/actions/IntervalAction.h"

namespace engine {

/// Scales the target to absolute x and y scales from the scales it has when the action starts.
class ScaleTo : public ActionInterval {
public:
    /// A scale to `scale` in both directions over `duration` seconds, autoreleased.
    static ScaleTo* create(float duration, float scale);
    static ScaleTo* create(float duration, float scaleX, float scaleY);

    void startWithTarget(Node* target) override;
    void update(double progress) override;

protected:
    ScaleTo(double duration, float scaleX, float scaleY)
        : ActionInterval(duration), endX_(scaleX), endY_(scaleY) {}

private:
    float startX_ = 1, startY_ = 1;
    float endX_, endY_;
};

} // namespace engine
