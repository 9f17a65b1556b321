#pragma once

#include <initializer_list>
#include <vector>

#include "engine/actions/IntervalAction.h"
#include "engine/base/Ref.h"

namespace engine {

/// Runs actions one after the other. Time that passes the end of one action goes on into the next,
/// so a sequence keeps its beat at any frame rate; instant actions fire once each, in order.
class Sequence : public ActionInterval {
public:
    /// A sequence of the actions (retained; nulls are skipped with a log line), autoreleased.
    /// Null when no action is left.
    static Sequence* create(std::initializer_list<FiniteTimeAction*> actions);
    static Sequence* create(const std::vector<FiniteTimeAction*>& actions);

    void startWithTarget(Node* target) override;
    void stop() override;
    void update(double progress) override;

protected:
    explicit Sequence(std::vector<RefPtr<FiniteTimeAction>> actions, double duration);

private:
    std::vector<RefPtr<FiniteTimeAction>> actions_;
    /// Start time of each action within the sequence.
    std::vector<double> starts_;
    std::size_t current_ = 0;
    bool currentStarted_ = false;
};

} // namespace engine
