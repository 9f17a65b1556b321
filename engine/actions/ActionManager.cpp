/*
 * Keeps one pooled entry per target that has actions and steps those actions on each update. The
 * node's actionEntry_ and the entry's target point at each other, and both links are cut together.
 * While stepping_ is set, entries_ is not compacted: removals leave null slots or entries without
 * a target, so the indices held by update() stay valid, and compact() sweeps them up after the
 * loop. Each stored action carries one retain, which is dropped when the action leaves its list.
 */
#include "engine/actions/ActionManager.h"

#include <algorithm>

#include "engine/actions/Action.h"
#include "engine/base/Log.h"
#include "engine/scene/Node.h"

namespace engine {

namespace {
constexpr const char* kTag = "ACTIONS";
}

ActionManager::~ActionManager() {
    removeAllActions();
    stepping_ = false;
    compact();
    // After compact() an entry is in either entries_ or spare_, not in both, so the two loops
    // delete it once.
    for (ActionTargetEntry* entry : entries_) {
        delete entry;
    }
    for (ActionTargetEntry* entry : spare_) {
        delete entry;
    }
}

ActionTargetEntry* ActionManager::entryFor(Node* target) {
    if (target->actionEntry_ != nullptr) {
        return target->actionEntry_;
    }
    // Compacting first turns dead entries into spares that can be reused below. During a step it
    // has to wait, as it would shift the entries under the loop in update().
    if (!stepping_ && entriesHaveHoles_) {
        compact();
    }
    ActionTargetEntry* entry = nullptr;
    if (!spare_.empty()) {
        entry = spare_.back();
        spare_.pop_back();
    } else {
        entry = new ActionTargetEntry();
    }
    entry->target = target;
    entry->actions.clear();
    entry->paused = false;
    entry->hasHoles = false;
    entries_.push_back(entry);
    target->actionEntry_ = entry;
    return entry;
}

void ActionManager::addAction(Action* action, Node* target, bool paused) {
    ENGINE_CHECK(action != nullptr && target != nullptr, kTag, "addAction: null action or target");
    ENGINE_CHECK(action->getTarget() == nullptr, kTag, "addAction: the action is already running");
    const bool isNew = target->actionEntry_ == nullptr;
    ActionTargetEntry* entry = entryFor(target);
    if (isNew) {
        entry->paused = paused;
    }
    action->retain();
    // Stored before the start, so that code reached from startWithTarget() already finds the
    // action in the list.
    entry->actions.push_back(action);
    action->startWithTarget(target);
}

void ActionManager::update(float dt) {
    stepping_ = true;
    // The count is fixed before the loop. With 3 entries now, a fourth appended by a call-back is
    // not reached until the next update; the action count below works the same way.
    const std::size_t targets = entries_.size();
    for (std::size_t k = 0; k < targets; ++k) {
        ActionTargetEntry* entry = entries_[k];
        Node* target = entry->target;
        if (target == nullptr || entry->paused) {
            continue;
        }
        // The target stays alive while its actions step, whatever their call-backs do to it.
        target->retain();
        const std::size_t count = entry->actions.size();
        for (std::size_t i = 0; i < count && entry->target == target; ++i) {
            Action* action = entry->actions[i];
            if (action == nullptr) {
                continue;
            }
            // The call-back may remove this very action and so drop the manager's reference. This
            // extra one keeps the object alive until step() has returned and the checks below are
            // done.
            action->retain();
            action->step(dt);
            // The target is compared first: if the call-back removed all actions of the target,
            // entry->actions is empty and index i would be out of range. The slot is compared
            // next, since a removed action must not be removed a second time.
            if (entry->target == target && entry->actions[i] == action && action->isDone()) {
                removeAt(*entry, i);
            }
            action->release();
        }
        target->release();
    }
    stepping_ = false;
    compact();
}

// Takes one action out of its entry and drops the manager's reference. During a step the slot is
// set to null instead of erased: with actions A, B, C and B being stepped at index 1, erasing A
// would move C to index 1, and the loop would go on at 2 and miss it.
void ActionManager::removeAt(ActionTargetEntry& entry, std::size_t index) {
    Action* action = entry.actions[index];
    if (stepping_) {
        entry.actions[index] = nullptr;
        entry.hasHoles = true;
        entriesHaveHoles_ = true;
    } else {
        entry.actions.erase(entry.actions.begin() + static_cast<std::ptrdiff_t>(index));
    }
    // The slot is already cleared, so a stop() that calls back into the manager cannot find this
    // action there again. An action without a target has been stopped before and is not stopped
    // twice.
    if (action->getTarget() != nullptr) {
        action->stop();
    }
    action->release();
    if (!stepping_) {
        releaseEntryIfEmpty(&entry);
    }
}

// Cuts both links once no action is left. The entry itself stays in entries_, because compact()
// calls this while iterating over that vector; the raised flag makes a later compact() move it to
// the spares.
void ActionManager::releaseEntryIfEmpty(ActionTargetEntry* entry) {
    if (entry->target == nullptr) {
        return;
    }
    bool empty =
        std::all_of(entry->actions.begin(), entry->actions.end(), [](Action* a) { return a == nullptr; });
    if (!empty) {
        return;
    }
    entry->target->actionEntry_ = nullptr;
    entry->target = nullptr;
    entry->actions.clear();
    entriesHaveHoles_ = true;
}

void ActionManager::compact() {
    if (!entriesHaveHoles_) {
        return;
    }
    entriesHaveHoles_ = false;
    for (ActionTargetEntry* entry : entries_) {
        if (entry->hasHoles) {
            std::erase(entry->actions, nullptr);
            entry->hasHoles = false;
        }
        releaseEntryIfEmpty(entry);
    }
    // releaseEntryIfEmpty() raises the flag again for entries it lets go. The loop below moves
    // those out, so the flag is lowered a second time.
    entriesHaveHoles_ = false;
    // Keep the live entries in order and move the dead ones to the spares (no temporary buffer).
    std::size_t kept = 0;
    // With live A, dead B, live C, entries_ becomes A, C and B goes to the spares. The write
    // position never passes the read position, so no unread entry is overwritten.
    for (ActionTargetEntry* entry : entries_) {
        if (entry->target != nullptr) {
            entries_[kept++] = entry;
        } else {
            spare_.push_back(entry);
        }
    }
    entries_.resize(kept);
}

void ActionManager::removeAction(Action* action) {
    if (action == nullptr || action->getTarget() == nullptr) {
        return;
    }
    ActionTargetEntry* entry = action->getTarget()->actionEntry_;
    if (entry == nullptr) {
        return;
    }
    auto it = std::find(entry->actions.begin(), entry->actions.end(), action);
    // An action driven by a container has a target but no slot here, so it is left running.
    if (it != entry->actions.end()) {
        removeAt(*entry, static_cast<std::size_t>(it - entry->actions.begin()));
    }
}

void ActionManager::removeAllActionsFromTarget(Node* target) {
    if (target == nullptr || target->actionEntry_ == nullptr) {
        return;
    }
    ActionTargetEntry* entry = target->actionEntry_;
    // Detach first: a stop call that starts new actions on the target gets a fresh entry.
    target->actionEntry_ = nullptr;
    entry->target = nullptr;
    entriesHaveHoles_ = true;
    // The list is moved out before any stop() call, so nothing those calls do can change the
    // vector being walked. A step in progress sees that entry->target has changed and leaves its
    // inner loop.
    std::vector<Action*> actions;
    actions.swap(entry->actions);
    for (Action* action : actions) {
        if (action == nullptr) {
            continue;
        }
        if (action->getTarget() != nullptr) {
            action->stop();
        }
        action->release();
    }
    actions.clear();
    entry->actions.swap(actions); // keep the storage for the next target
}

void ActionManager::removeActionByTag(int tag, Node* target) {
    if (target == nullptr || target->actionEntry_ == nullptr) {
        return;
    }
    ActionTargetEntry* entry = target->actionEntry_;
    for (std::size_t i = 0; i < entry->actions.size(); ++i) {
        Action* action = entry->actions[i];
        if (action != nullptr && action->getTag() == tag) {
            // Outside a step this erases the slot and shifts the rest, so the loop ends here
            // instead of going on with i.
            removeAt(*entry, i);
            return;
        }
    }
}

void ActionManager::removeAllActions() {
    for (std::size_t k = 0; k < entries_.size(); ++k) {
        if (Node* target = entries_[k]->target) {
            removeAllActionsFromTarget(target);
        }
    }
}

Action* ActionManager::getActionByTag(int tag, const Node* target) const {
    if (target == nullptr || target->actionEntry_ == nullptr) {
        return nullptr;
    }
    for (Action* action : target->actionEntry_->actions) {
        if (action != nullptr && action->getTag() == tag) {
            return action;
        }
    }
    return nullptr;
}

// Null slots left by removals during a step are not counted: A, null, B gives 2.
std::size_t ActionManager::numberOfRunningActionsInTarget(const Node* target) const {
    if (target == nullptr || target->actionEntry_ == nullptr) {
        return 0;
    }
    const auto& actions = target->actionEntry_->actions;
    return static_cast<std::size_t>(
        std::count_if(actions.begin(), actions.end(), [](Action* a) { return a != nullptr; }));
}

// The flag lives in the entry, so pausing a target without actions has no effect; for such a
// target the paused argument of addAction() decides.
void ActionManager::pauseTarget(Node* target) {
    if (target != nullptr && target->actionEntry_ != nullptr) {
        target->actionEntry_->paused = true;
    }
}

void ActionManager::resumeTarget(Node* target) {
    if (target != nullptr && target->actionEntry_ != nullptr) {
        target->actionEntry_->paused = false;
    }
}

bool ActionManager::isTargetPaused(const Node* target) const {
    return target != nullptr && target->actionEntry_ != nullptr && target->actionEntry_->paused;
}

} // namespace engine
