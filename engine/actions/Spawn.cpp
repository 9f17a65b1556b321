/*
 * Plays child actions side by side over the length of the longest. startWithTarget starts them
 * together, update gives each its own fraction of the elapsed time, and finished_ marks those that
 * need no more updates until the next start. A child can stop or restart the spawn, so both loops
 * compare the run serial after starting or updating one.
 */
#include "engine/actions/Spawn.h"

#include <algorithm>

#include "engine/base/Log.h"

namespace engine {

Spawn* Spawn::create(std::initializer_list<FiniteTimeAction*> actions) {
    return create(std::vector<FiniteTimeAction*>(actions));
}

Spawn* Spawn::create(const std::vector<FiniteTimeAction*>& actions) {
    std::vector<RefPtr<FiniteTimeAction>> kept;
    double longest = 0;
    for (FiniteTimeAction* action : actions) {
        if (action == nullptr) {
            log(LogPriority::Error, "ACTIONS", "Spawn: null action skipped");
            continue;
        }
        kept.emplace_back(action);
        longest = std::max(longest, action->getDuration());
    }
    ENGINE_CHECK_RETURN(!kept.empty(), nullptr, "ACTIONS", "Spawn: no action");
    auto* spawn = new Spawn(std::move(kept), longest);
    spawn->autorelease();
    return spawn;
}

// finished_ takes its size from actions_, which works because actions_ is declared first; the
// parameter has been moved from by then.
Spawn::Spawn(std::vector<RefPtr<FiniteTimeAction>> actions, double duration)
    : ActionInterval(duration), actions_(std::move(actions)), finished_(actions_.size(), false) {}

void Spawn::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    const std::uint32_t serial = getRunSerial();
    for (std::size_t i = 0; i < actions_.size(); ++i) {
        // Cleared before the start, so that a stop() from inside it does not pass this child over.
        finished_[i] = false;
        actions_[i]->startWithTarget(target);
        if (!isRunning(serial)) {
            return;
        }
    }
}

void Spawn::stop() {
    for (std::size_t i = 0; i < actions_.size(); ++i) {
        if (!finished_[i] && actions_[i]->getTarget() != nullptr) {
            actions_[i]->stop();
        }
        finished_[i] = true;
    }
    ActionInterval::stop();
}

void Spawn::update(double progress) {
    if (getTarget() == nullptr) {
        return;
    }
    const std::uint32_t serial = getRunSerial();
    const bool atEnd = progress >= 1.0;
    const double now = progress * getDuration();
    for (std::size_t i = 0; i < actions_.size(); ++i) {
        if (finished_[i]) {
            continue;
        }
        FiniteTimeAction* action = actions_[i].get();
        const double duration = action->getDuration();
        // With durations 1 and 4, progress 0.5 is 2 seconds: the first child ends and the second
        // gets 2 / 4 = 0.5. A child of no length ends at the first update, before any division.
        if (atEnd || now + kTimeTolerance >= duration) {
            finished_[i] = true;
            action->update(1.0);
            if (!isRunning(serial)) {
                return;
            }
            action->stop();
        } else {
            action->update(now / duration);
            if (!isRunning(serial)) {
                return;
            }
        }
    }
}

} // namespace engine
