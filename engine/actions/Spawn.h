#pragma once

#include <initializer_list>
#include <vector>

#include "engine/actions/IntervalAction.h"
#include "engine/base/Ref.h"

namespace engine {

/// Runs actions together; lasts as long as the longest. Shorter ones end at their own length.
class Spawn : public ActionInterval {
public:
    /// A spawn of the actions (retained; nulls are skipped with a log line), autoreleased.
    /// Null when no action is left.
    static Spawn* create(std::initializer_list<FiniteTimeAction*> actions);
    static Spawn* create(const std::vector<FiniteTimeAction*>& actions);

    void startWithTarget(Node* target) override;
    void stop() override;
    void update(double progress) override;

protected:
    explicit Spawn(std::vector<RefPtr<FiniteTimeAction>> actions, double duration);

private:
    std::vector<RefPtr<FiniteTimeAction>> actions_;
    std::vector<bool> finished_;
};

} // namespace engine
