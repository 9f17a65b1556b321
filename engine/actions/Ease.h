#pragma once

#include "engine/actions/IntervalAction.h"
#include "engine/base/Ref.h"

namespace engine {

/// Runs an action with its progress reshaped by an easing curve; same length as the action.
class ActionEase : public ActionInterval {
public:
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(double progress) override;
    ActionInterval* getInnerAction() const { return inner_.get(); }

protected:
    explicit ActionEase(ActionInterval* action);
    /// The curve: 0 → 0 and 1 → 1.
    virtual double ease(double progress) const = 0;

private:
    RefPtr<ActionInterval> inner_;
};

/// Arrives with the bounces of a dropped ball.
class EaseBounceOut : public ActionEase {
public:
    /// `action` (retained) eased, autoreleased; null for a null action.
    static EaseBounceOut* create(ActionInterval* action);

protected:
    using ActionEase::ActionEase;
    double ease(double progress) const override;
};

/// Starts slowly along a quarter sine wave.
class EaseSineIn : public ActionEase {
public:
    /// `action` (retained) eased, autoreleased; null for a null action.
    static EaseSineIn* create(ActionInterval* action);

protected:
    using ActionEase::ActionEase;
    double ease(double progress) const override;
};

} // namespace engine
