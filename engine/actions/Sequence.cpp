/*
 * Plays child actions one after another on one time line. update turns progress into seconds and
 * walks on from current_, starting, finishing and stopping as many children as that time covers,
 * so one long frame can run several. starts_ is fixed at construction, while current_ and
 * currentStarted_ belong to a run and are reset by startWithTarget.
 */
#include "engine/actions/Sequence.h"

#include <algorithm>

#include "engine/base/Log.h"

namespace engine {

namespace {

/// Keeps the non-null actions, retained; logs the nulls.
std::vector<RefPtr<FiniteTimeAction>> keepActions(const std::vector<FiniteTimeAction*>& actions,
                                                  double& total) {
    std::vector<RefPtr<FiniteTimeAction>> kept;
    kept.reserve(actions.size());
    total = 0;
    for (FiniteTimeAction* action : actions) {
        if (action == nullptr) {
            log(LogPriority::Error, "ACTIONS", "Sequence: null action skipped");
            continue;
        }
        kept.emplace_back(action);
        total += action->getDuration();
    }
    return kept;
}

} // namespace

Sequence* Sequence::create(std::initializer_list<FiniteTimeAction*> actions) {
    return create(std::vector<FiniteTimeAction*>(actions));
}

Sequence* Sequence::create(const std::vector<FiniteTimeAction*>& actions) {
    double total = 0;
    auto kept = keepActions(actions, total);
    ENGINE_CHECK_RETURN(!kept.empty(), nullptr, "ACTIONS", "Sequence: no action");
    auto* sequence = new Sequence(std::move(kept), total);
    sequence->autorelease();
    return sequence;
}

Sequence::Sequence(std::vector<RefPtr<FiniteTimeAction>> actions, double duration)
    : ActionInterval(duration), actions_(std::move(actions)) {
    // Works on the member, since the parameter has been moved from. Durations 1, 0 and 2 give
    // starts 0, 1 and 1.
    starts_.reserve(actions_.size());
    double start = 0;
    for (const auto& action : actions_) {
        starts_.push_back(start);
        start += action->getDuration();
    }
}

void Sequence::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    current_ = 0;
    currentStarted_ = false;
}

void Sequence::stop() {
    if (currentStarted_ && current_ < actions_.size() && actions_[current_]->getTarget() != nullptr) {
        actions_[current_]->stop();
    }
    currentStarted_ = false;
    ActionInterval::stop();
}

void Sequence::update(double progress) {
    Node* target = getTarget();
    if (target == nullptr) {
        return;
    }
    const std::uint32_t serial = getRunSerial();
    // Rounding can leave now just short of the summed durations, so full progress finishes the
    // remaining children whatever their end times.
    const bool atEnd = progress >= 1.0;
    const double now = progress * getDuration();
    while (current_ < actions_.size()) {
        FiniteTimeAction* action = actions_[current_].get();
        if (!currentStarted_) {
            // Set before the call, so that a stop() from inside it counts this child as started.
            currentStarted_ = true;
            action->startWithTarget(target);
        }
        const double start = starts_[current_];
        const double duration = action->getDuration();
        // With durations 1 and 2, progress 0.5 is 1.5 seconds: the first child ends and the second
        // gets (1.5 - 1) / 2 = 0.25. A child of no length ends here too, which keeps a zero
        // duration out of the division below.
        if (atEnd || now + kTimeTolerance >= start + duration) {
            // This action is over: finish it and hand the time past its end to the next one.
            action->update(1.0);
            if (!isRunning(serial)) {
                return; // the call stopped or restarted the sequence
            }
            action->stop();
            ++current_;
            currentStarted_ = false;
            continue;
        }
        // A child ended early by the tolerance can leave now slightly before the next start; the
        // clamp turns that negative value into 0.
        action->update(std::clamp((now - start) / duration, 0.0, 1.0));
        return;
    }
}

} // namespace engine
