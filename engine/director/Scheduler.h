#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class Node;

/// One interval timer of a target.
struct SchedulerTimer {
    std::string key;
    std::function<void(float)> callback;
    /// A call-back given while the timer's own call-back may be running; takes over after it.
    std::function<void(float)> replacement;
    double interval = 0;
    double delay = 0;
    double elapsed = 0;
    unsigned repeat = 0;
    unsigned timesFired = 0;
    bool waitingForDelay = false;
    bool dead = false;
    std::uint64_t firstTick = 0; ///< the tick it starts counting in
};

/// What the scheduler keeps for one target. Lives in the scheduler's pool; the node points at it.
struct SchedulerTargetEntry {
    Node* target = nullptr;
    std::vector<std::unique_ptr<SchedulerTimer>> timers; ///< stable addresses: a call-back may add timers
    bool paused = false;
    bool hasUpdate = false;
    bool inUpdateList = false;
    int updatePriority = 0;
    std::uint64_t updateSerial = 0;
    std::uint64_t updateFirstTick = 0;
    bool timersHaveHoles = false;
};

/// Per-frame updates and interval timers of nodes. Each tick calls, for every unpaused target,
/// update(dt) in order of priority (then of scheduling), then the interval timers in order of
/// scheduling. An interval timer keeps exact time: it fires once for every whole interval that has
/// passed, passing the interval as its dt, and carries the rest over; it catches up at most
/// `maxCatchUpPerTick` times in one tick and drops older backlog. Targets are not retained between
/// ticks (a node's destructor unschedules it) but are retained while their call-backs run. Work
/// scheduled during a tick starts in the next tick.
class Scheduler {
public:
    static constexpr unsigned repeatForever = std::numeric_limits<unsigned>::max();
    static constexpr unsigned maxCatchUpPerTick = 8;

    Scheduler() = default;
    ~Scheduler();
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;

    /// Runs one tick of `dt` seconds.
    void tick(float dt);

    /// Calls target->update(dt) every tick; `paused` applies when the target has no entry yet.
    void scheduleUpdate(Node* target, int priority, bool paused);
    void unscheduleUpdate(Node* target);
    /// Calls `callback` every `interval` seconds (every tick for 0), `repeat` + 1 times, the first time
    /// after `delay` when it is positive. Scheduling an existing key again replaces its interval.
    void schedule(Node* target, const std::string& key, std::function<void(float)> callback, float interval,
                  unsigned repeat, float delay, bool paused);
    void unschedule(Node* target, const std::string& key);
    bool isScheduled(const Node* target, const std::string& key) const;
    /// Removes the update and every timer of the target.
    void unscheduleAllForTarget(Node* target);
    /// Removes everything of every target.
    void unscheduleAll();

    void pauseTarget(Node* target);
    void resumeTarget(Node* target);
    bool isTargetPaused(const Node* target) const;

private:
    SchedulerTargetEntry* entryFor(Node* target, bool paused);
    SchedulerTimer* findTimer(const SchedulerTargetEntry& entry, const std::string& key) const;
    void removeTimer(SchedulerTargetEntry& entry, SchedulerTimer* timer);
    void releaseEntryIfEmpty(SchedulerTargetEntry* entry);
    void runTimers(SchedulerTargetEntry& entry, float dt);
    /// Fires the timer as often as its time says; false when it ended or its target went away.
    bool advanceTimer(SchedulerTargetEntry& entry, Node* target, SchedulerTimer& timer, float dt);
    bool fire(SchedulerTargetEntry& entry, Node* target, SchedulerTimer& timer, float dt);
    void compact();

    std::vector<SchedulerTargetEntry*> entries_; ///< in order of first scheduling
    std::vector<SchedulerTargetEntry*> updates_; ///< entries with an update, by priority then serial
    std::vector<SchedulerTargetEntry*> spare_;
    std::uint64_t nextSerial_ = 0;
    std::uint64_t tickNumber_ = 0;
    bool ticking_ = false;
    bool updatesUnsorted_ = false;
    bool needsCompaction_ = false;
};

} // namespace engine
