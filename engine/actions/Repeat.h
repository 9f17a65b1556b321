#pragma once

#include "engine/actions/IntervalAction.h"
#include "engine/base/Ref.h"

namespace engine {

/// Runs an action a number of times; time past the end of one cycle goes on into the next.
class Repeat : public ActionInterval {
public:
    /// `action` (retained) `times` times, autoreleased; null for a null action.
    static Repeat* create(FiniteTimeAction* action, unsigned times);

    void startWithTarget(Node* target) override;
    void stop() override;
    void update(double progress) override;
    FiniteTimeAction* getInnerAction() const { return inner_.get(); }

protected:
    Repeat(FiniteTimeAction* action, unsigned times);

private:
    RefPtr<FiniteTimeAction> inner_;
    unsigned times_;
    unsigned cycle_ = 0;
    bool innerRunning_ = false;
};

/// Runs an action again and again until stopped; time past the end of one cycle goes on into the
/// next. An action of no length runs once per frame.
class RepeatForever : public Action {
public:
    /// `action` (retained) for ever, autoreleased; null for a null action.
    static RepeatForever* create(ActionInterval* action);

    void startWithTarget(Node* target) override;
    void stop() override;
    void step(float dt) override;
    bool isDone() const override { return false; }
    ActionInterval* getInnerAction() const { return inner_.get(); }

    /// The most whole cycles one step runs with their call-backs; the rest of a longer step is skipped.
    static constexpr unsigned kMaxCyclesPerStep = 256;

protected:
    explicit RepeatForever(ActionInterval* action);

private:
    RefPtr<ActionInterval> inner_;
};

} // namespace engine
