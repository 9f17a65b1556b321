#pragma once

#include <limits>

#include "engine/actions/Action.h"
#include "engine/base/Ref.h"

namespace engine {

/// Runs an action at a rate: 1 normal, 0 frozen, 0.5 half as fast, 2 twice as fast.
class Speed : public Action {
public:
    /// `action` (retained) at `rate`, autoreleased; null for a null action.
    static Speed* create(Action* action, float rate);

    void startWithTarget(Node* target) override;
    void stop() override;
    void step(float dt) override;
    bool isDone() const override;

    float getSpeed() const { return rate_; }
    /// Changes the rate from the next step on (negative, infinite and NaN rates count as 0).
    void setSpeed(float rate) { rate_ = usableRate(rate); }
    Action* getInnerAction() const { return inner_.get(); }

protected:
    Speed(Action* action, float rate);

private:
    static float usableRate(float rate) { return rate > 0 && rate <= std::numeric_limits<float>::max() ? rate : 0; }

    RefPtr<Action> inner_;
    float rate_;
};

} // namespace engine
