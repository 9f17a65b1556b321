#pragma once

#include <cstdint>

#include "engine/base/Ref.h"

namespace engine {

class Node;

/// Something that changes a node over time. The action manager starts it on its target, steps it
/// once per frame with the frame time and stops it when it is done. An action runs on one target
/// at a time; a finished action may be run again.
class Action : public Ref {
public:
    /// Prepares to run on `target` (not retained: the target's death stops its actions).
    virtual void startWithTarget(Node* target);
    /// Ends the run; the target is forgotten. Containers check getTarget() after each child call,
    /// because a call-back may stop them.
    virtual void stop();
    /// Advances by `dt` seconds of the action's own time.
    virtual void step(float dt) = 0;
    /// Whether the action has reached its end.
    virtual bool isDone() const = 0;

    /// The node it runs on, or null when it is not running.
    Node* getTarget() const { return target_; }
    /// Grows with every start: a container compares it around a child's call to see whether the
    /// call stopped or restarted it.
    std::uint32_t getRunSerial() const { return runSerial_; }
    /// Whether the run that had `serial` is still going.
    bool isRunning(std::uint32_t serial) const { return target_ != nullptr && runSerial_ == serial; }
    void setTag(int tag) { tag_ = tag; }
    int getTag() const { return tag_; }

protected:
    Action() = default;

private:
    Node* target_ = nullptr;
    std::uint32_t runSerial_ = 0;
    int tag_ = -1;
};

/// Time within this of an end counts as reaching it, so that frame times that add up to a length in
/// decimal (three frames of 0.1 s against 0.3 s) reach it despite float rounding.
inline constexpr double kTimeTolerance = 1e-6;

/// An action with a known length, which may stand in a sequence, a spawn or a repeat.
class FiniteTimeAction : public Action {
public:
    /// Length in seconds.
    double getDuration() const { return duration_; }

    /// Sets the state at `progress` (0 at the start, 1 at the end) of the current run. Containers
    /// drive their children through this; progress only grows within a run.
    virtual void update(double progress) = 0;

protected:
    explicit FiniteTimeAction(double duration = 0) : duration_(duration > 0 ? duration : 0) {}
    void setDuration(double duration) { duration_ = duration > 0 ? duration : 0; }

private:
    double duration_ = 0;
};

/// An action that happens at one instant (a call-back): it acts on its first step.
class ActionInstant : public FiniteTimeAction {
public:
    void startWithTarget(Node* target) override;
    void step(float dt) override;
    bool isDone() const override { return done_; }
    void update(double progress) override;

protected:
    ActionInstant() = default;
    /// What the action does; called once per run.
    virtual void execute() = 0;

private:
    bool done_ = false;
};

} // namespace engine
