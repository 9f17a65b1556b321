/*
 * Drives per-frame updates and keyed timers from tick(). A target with work has one entry, reached
 * through the node's schedulerEntry_ and listed in entries_, and also in updates_ when it has an
 * update. While a tick runs, removal only marks things and new work is appended, so the loops can
 * go on by index. compact() then erases what is dead and moves empty entries to spare_ for reuse.
 */
#include "engine/director/Scheduler.h"

#include <algorithm>
#include <cmath>

#include "engine/actions/Action.h"
#include "engine/base/Log.h"
#include "engine/scene/Node.h"

namespace engine {

namespace {
constexpr const char* kTag = "DIRECTOR";
}

Scheduler::~Scheduler() {
    ticking_ = false;
    unscheduleAll();
    compact();
    // The lists hold raw pointers owned here. An entry is in either entries_ or spare_, and
    // updates_ only repeats some of entries_, so nothing is deleted twice.
    for (SchedulerTargetEntry* entry : entries_) {
        delete entry;
    }
    for (SchedulerTargetEntry* entry : spare_) {
        delete entry;
    }
}

SchedulerTargetEntry* Scheduler::entryFor(Node* target, bool paused) {
    if (target->schedulerEntry_ != nullptr) {
        return target->schedulerEntry_;
    }
    SchedulerTargetEntry* entry = nullptr;
    if (!spare_.empty()) {
        entry = spare_.back();
        spare_.pop_back();
    } else {
        entry = new SchedulerTargetEntry();
    }
    // A spare entry still holds its former target's values, so they are reset here; priority,
    // serial and first tick are set by scheduleUpdate() before use.
    entry->target = target;
    entry->timers.clear();
    entry->paused = paused;
    entry->hasUpdate = false;
    entry->inUpdateList = false;
    entry->timersHaveHoles = false;
    entries_.push_back(entry);
    target->schedulerEntry_ = entry;
    return entry;
}

void Scheduler::scheduleUpdate(Node* target, int priority, bool paused) {
    ENGINE_CHECK(target != nullptr, kTag, "scheduleUpdate: null target");
    SchedulerTargetEntry* entry = entryFor(target, paused);
    if (entry->hasUpdate && entry->updatePriority == priority) {
        return;
    }
    // Changing the priority of a live update keeps its serial and start tick; one scheduled afresh
    // goes behind others of equal priority and waits for the next tick.
    if (!entry->hasUpdate) {
        entry->updateSerial = nextSerial_++;
        entry->updateFirstTick = tickNumber_ + 1;
    }
    entry->hasUpdate = true;
    entry->updatePriority = priority;
    // After an unschedule in the same tick the entry may still be listed, and a second listing
    // would call update() twice.
    if (!entry->inUpdateList) {
        entry->inUpdateList = true;
        updates_.push_back(entry);
    }
    updatesUnsorted_ = true;
}

void Scheduler::unscheduleUpdate(Node* target) {
    if (target == nullptr || target->schedulerEntry_ == nullptr || !target->schedulerEntry_->hasUpdate) {
        return;
    }
    SchedulerTargetEntry* entry = target->schedulerEntry_;
    entry->hasUpdate = false;
    needsCompaction_ = true;
    releaseEntryIfEmpty(entry);
    if (!ticking_) {
        compact();
    }
}

SchedulerTimer* Scheduler::findTimer(const SchedulerTargetEntry& entry, const std::string& key) const {
    for (const auto& timer : entry.timers) {
        if (!timer->dead && timer->key == key) {
            return timer.get();
        }
    }
    return nullptr;
}

void Scheduler::schedule(Node* target, const std::string& key, std::function<void(float)> callback,
                         float interval, unsigned repeat, float delay, bool paused) {
    ENGINE_CHECK(target != nullptr, kTag, "schedule: null target");
    ENGINE_CHECK(callback != nullptr, kTag, "schedule: empty call-back for \"%s\"", key.c_str());
    SchedulerTargetEntry* entry = entryFor(target, paused);
    // The existing timer keeps its elapsed time, count, repeat and delay; the repeat and delay
    // passed now are ignored.
    if (SchedulerTimer* existing = findTimer(*entry, key)) {
        existing->interval = interval > 0 ? interval : 0;
        // Assigning to a std::function while it runs would destroy the code being executed, so the
        // new call-back is parked until fire() has returned from the old one.
        if (ticking_) {
            existing->replacement = std::move(callback);
        } else {
            existing->callback = std::move(callback);
        }
        return;
    }
    auto timer = std::make_unique<SchedulerTimer>();
    timer->key = key;
    timer->callback = std::move(callback);
    timer->interval = interval > 0 ? interval : 0;
    timer->delay = delay > 0 ? delay : 0;
    timer->waitingForDelay = delay > 0;
    timer->repeat = repeat;
    // Scheduled between ticks 4 and 5 this gives 5; scheduled during tick 5 it gives 6, so a timer
    // never runs in the tick that made it.
    timer->firstTick = tickNumber_ + 1;
    entry->timers.push_back(std::move(timer));
}

void Scheduler::removeTimer(SchedulerTargetEntry& entry, SchedulerTimer* timer) {
    // runTimers() walks this vector by index and the timer may be the one now firing, so during a
    // tick it is only marked.
    if (ticking_) {
        timer->dead = true;
        entry.timersHaveHoles = true;
        needsCompaction_ = true;
    } else {
        std::erase_if(entry.timers, [timer](const auto& t) { return t.get() == timer; });
    }
    releaseEntryIfEmpty(&entry);
}

void Scheduler::unschedule(Node* target, const std::string& key) {
    if (target == nullptr || target->schedulerEntry_ == nullptr) {
        return;
    }
    if (SchedulerTimer* timer = findTimer(*target->schedulerEntry_, key)) {
        removeTimer(*target->schedulerEntry_, timer);
    }
}

bool Scheduler::isScheduled(const Node* target, const std::string& key) const {
    return target != nullptr && target->schedulerEntry_ != nullptr &&
           findTimer(*target->schedulerEntry_, key);
}

// Cuts the link between node and entry once no update or live timer is left. A node scheduled
// again in the same tick gets another entry, while loops still holding this one see a null target
// and leave it.
void Scheduler::releaseEntryIfEmpty(SchedulerTargetEntry* entry) {
    if (entry->target == nullptr || entry->hasUpdate) {
        return;
    }
    bool anyTimer =
        std::any_of(entry->timers.begin(), entry->timers.end(), [](const auto& t) { return !t->dead; });
    if (anyTimer) {
        return;
    }
    entry->target->schedulerEntry_ = nullptr;
    entry->target = nullptr;
    needsCompaction_ = true;
}

void Scheduler::unscheduleAllForTarget(Node* target) {
    if (target == nullptr || target->schedulerEntry_ == nullptr) {
        return;
    }
    SchedulerTargetEntry* entry = target->schedulerEntry_;
    entry->hasUpdate = false;
    // Timers are marked before releaseEntryIfEmpty() looks for live ones. One of their call-backs
    // may be running this, so they are not erased here.
    for (auto& timer : entry->timers) {
        timer->dead = true;
    }
    entry->timersHaveHoles = true;
    needsCompaction_ = true;
    releaseEntryIfEmpty(entry);
    if (!ticking_) {
        compact();
    }
}

void Scheduler::unscheduleAll() {
    for (std::size_t k = 0; k < entries_.size(); ++k) {
        if (Node* target = entries_[k]->target) {
            unscheduleAllForTarget(target);
        }
    }
}

// The paused flag lives in the entry: without one this does nothing, and the flag is lost when the
// entry is released.
void Scheduler::pauseTarget(Node* target) {
    if (target != nullptr && target->schedulerEntry_ != nullptr) {
        target->schedulerEntry_->paused = true;
    }
}

void Scheduler::resumeTarget(Node* target) {
    if (target != nullptr && target->schedulerEntry_ != nullptr) {
        target->schedulerEntry_->paused = false;
    }
}

bool Scheduler::isTargetPaused(const Node* target) const {
    return target != nullptr && target->schedulerEntry_ != nullptr && target->schedulerEntry_->paused;
}

void Scheduler::tick(float dt) {
    ++tickNumber_;
    ticking_ = true;
    if (updatesUnsorted_) {
        std::sort(updates_.begin(), updates_.end(),
                  [](const SchedulerTargetEntry* a, const SchedulerTargetEntry* b) {
                      return a->updatePriority != b->updatePriority ? a->updatePriority < b->updatePriority
                                                                    : a->updateSerial < b->updateSerial;
                  });
        updatesUnsorted_ = false;
    }
    const std::size_t updates = updates_.size();
    for (std::size_t k = 0; k < updates; ++k) {
        SchedulerTargetEntry* entry = updates_[k];
        Node* target = entry->target;
        if (target == nullptr || !entry->hasUpdate || entry->paused || entry->updateFirstTick > tickNumber_) {
            continue;
        }
        // The update may drop the last other reference to the target, or unschedule it and so null
        // entry->target; hence the extra reference and the local pointer.
        target->retain();
        target->update(dt);
        target->release();
    }
    // Counted after the updates, so entries they added are visited too, but firstTick holds their
    // timers back.
    const std::size_t targets = entries_.size();
    for (std::size_t k = 0; k < targets; ++k) {
        SchedulerTargetEntry* entry = entries_[k];
        if (entry->target != nullptr && !entry->paused && !entry->timers.empty()) {
            runTimers(*entry, dt);
        }
    }
    ticking_ = false;
    compact();
}

void Scheduler::runTimers(SchedulerTargetEntry& entry, float dt) {
    Node* target = entry.target;
    target->retain();
    const std::size_t count = entry.timers.size();
    for (std::size_t i = 0; i < count; ++i) {
        // A call-back may have paused the target or removed all its work; either way its remaining
        // timers do not run in this tick.
        if (entry.target != target || entry.paused) {
            break;
        }
        SchedulerTimer* timer = entry.timers[i].get();
        if (timer->dead || timer->firstTick > tickNumber_) {
            continue;
        }
        advanceTimer(entry, target, *timer, dt);
    }
    target->release();
}

bool Scheduler::fire(SchedulerTargetEntry& entry, Node* target, SchedulerTimer& timer, float dt) {
    ++timer.timesFired;
    timer.callback(dt);
    if (timer.replacement) {
        timer.callback = std::move(timer.replacement);
        timer.replacement = nullptr;
    }
    if (timer.dead || entry.target != target) {
        return false;
    }
    // With repeat 2 the third call makes timesFired 3, greater than 2, and ends the timer: repeat
    // + 1 calls.
    if (timer.repeat != repeatForever && timer.timesFired > timer.repeat) {
        removeTimer(entry, &timer);
        return false;
    }
    return true;
}

// With delay 1, interval 0.25 and one tick of 1.5, the delay call gets 1 and leaves 0.5, which
// gives two more calls of 0.25 each.
bool Scheduler::advanceTimer(SchedulerTargetEntry& entry, Node* target, SchedulerTimer& timer, float dt) {
    timer.elapsed += dt;
    if (timer.waitingForDelay) {
        if (timer.elapsed + kTimeTolerance < timer.delay) {
            return true;
        }
        timer.elapsed -= timer.delay;
        timer.waitingForDelay = false;
        if (!fire(entry, target, timer, static_cast<float>(timer.delay))) {
            return false;
        }
        if (timer.interval <= 0) {
            timer.elapsed = 0; // an every-frame timer starts with the next frame
            return true;
        }
    } else if (timer.interval <= 0) {
        timer.elapsed = 0;
        return fire(entry, target, timer, dt);
    }
    unsigned fired = 0;
    while (timer.elapsed + kTimeTolerance >= timer.interval) {
        // With interval 0.5 and a first tick of 5.25, eight calls use up 4; of the 1.25 left fmod
        // keeps 0.25, so the rhythm holds.
        if (fired == maxCatchUpPerTick) {
            timer.elapsed = std::fmod(timer.elapsed, timer.interval); // drop the older backlog
            break;
        }
        timer.elapsed -= timer.interval;
        ++fired;
        if (!fire(entry, target, timer, static_cast<float>(timer.interval))) {
            return false;
        }
    }
    return true;
}

void Scheduler::compact() {
    if (!needsCompaction_) {
        return;
    }
    needsCompaction_ = false;
    for (SchedulerTargetEntry* entry : entries_) {
        if (entry->timersHaveHoles) {
            std::erase_if(entry->timers, [](const auto& t) { return t->dead; });
            entry->timersHaveHoles = false;
        }
        releaseEntryIfEmpty(entry);
    }
    needsCompaction_ = false;
    // An entry must leave updates_ before it goes to spare_: entryFor() clears inUpdateList on
    // reuse, and the entry could then be listed twice.
    std::erase_if(updates_, [](SchedulerTargetEntry* e) {
        bool keep = e->target != nullptr && e->hasUpdate;
        if (!keep) {
            e->inUpdateList = false;
        }
        return !keep;
    });
    std::size_t kept = 0;
    for (SchedulerTargetEntry* entry : entries_) {
        if (entry->target != nullptr) {
            entries_[kept++] = entry;
        } else {
            entry->timers.clear();
            spare_.push_back(entry);
        }
    }
    entries_.resize(kept);
}

} // namespace engine
