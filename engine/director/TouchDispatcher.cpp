/*
 * Routes touches to handlers, newest first. A beginning touch is offered to the claiming handlers
 * in turn, and the one that claims it alone gets its later phases, while unclaimed touches go as a
 * group to the touches handlers. active_ holds the touches that are down and claims_ who took
 * them. Removed handlers are blanked first, and compact() erases them once no dispatch is running.
 */
#include "engine/director/TouchDispatcher.h"

#include <algorithm>

#include "engine/scene/Touch.h"

namespace engine {

void TouchDispatcher::addClaimingHandler(ClaimingTouchHandler* handler, Ref* owner) {
    if (handler != nullptr && owner != nullptr) {
        entries_.push_back({handler, nullptr, owner});
    }
}

// Adding the same handler twice makes two entries, and each delivery then calls it twice. A null
// owner is refused because it marks a blanked entry.
void TouchDispatcher::addTouchesHandler(TouchesHandler* handler, Ref* owner) {
    if (handler != nullptr && owner != nullptr) {
        entries_.push_back({nullptr, handler, owner});
    }
}

void TouchDispatcher::removeHandlersOf(const Ref* owner) {
    if (owner == nullptr) {
        return;
    }
    for (Entry& entry : entries_) {
        if (entry.owner == owner) {
            // Blanked, not erased: a dispatch loop further up the stack may be walking the list by
            // index.
            entry = Entry{};
            needsCompaction_ = true;
        }
    }
    // Touches it claimed stay claimed, by nobody: the rest of them goes nowhere.
    for (Claim& claim : claims_) {
        if (claim.owner == owner) {
            claim.handler = nullptr;
            claim.owner = nullptr;
        }
    }
    if (dispatching_ == 0) {
        compact();
    }
}

void TouchDispatcher::removeAllHandlers() {
    for (Entry& entry : entries_) {
        entry = Entry{};
    }
    needsCompaction_ = true;
    for (Claim& claim : claims_) {
        claim.handler = nullptr;
        claim.owner = nullptr;
    }
    if (dispatching_ == 0) {
        compact();
    }
}

bool TouchDispatcher::hasHandlersOf(const Ref* owner) const {
    // Blanked entries have a null owner, so a null argument would match them if it were compared.
    return owner != nullptr && std::any_of(entries_.begin(), entries_.end(),
                                           [owner](const Entry& e) { return e.owner == owner; });
}

void TouchDispatcher::compact() {
    if (needsCompaction_) {
        std::erase_if(entries_, [](const Entry& e) { return e.owner == nullptr; });
        needsCompaction_ = false;
    }
}

const TouchDispatcher::Claim* TouchDispatcher::findClaim(const Touch* touch) const {
    for (const Claim& claim : claims_) {
        if (claim.touch == touch) {
            return &claim;
        }
    }
    return nullptr;
}

// active_ may hold the last reference, so a caller that still uses the touch must take its own
// RefPtr first.
void TouchDispatcher::forgetTouch(const Touch* touch) {
    std::erase_if(claims_, [touch](const Claim& claim) { return claim.touch == touch; });
    std::erase_if(active_, [touch](const RefPtr<Touch>& t) { return t.get() == touch; });
}

void TouchDispatcher::dispatch(Phase phase, const std::vector<Touch*>& touches) {
    if (!dispatchEvents_ || touches.empty()) {
        return;
    }
    // Handlers may dispatch again from inside a call; the count lets only the outermost dispatch
    // compact the list.
    ++dispatching_;
    if (phase == Phase::Began) {
        dispatchBegan(touches);
    } else {
        dispatchFollowing(phase, touches);
    }
    --dispatching_;
    if (dispatching_ == 0) {
        compact();
    }
}

void TouchDispatcher::dispatchBegan(const std::vector<Touch*>& touches) {
    unclaimed_.clear();
    for (Touch* touch : touches) {
        if (std::any_of(active_.begin(), active_.end(),
                        [touch](const RefPtr<Touch>& t) { return t.get() == touch; })) {
            continue; // already down
        }
        active_.emplace_back(touch);
        bool claimed = false;
        // Newest first; handlers added during the loop are asked from the next touch on.
        for (std::size_t i = entries_.size(); i-- > 0 && !claimed;) {
            if (i >= entries_.size()) {
                continue;
            }
            // A copy, since the call may add handlers and move the vector, or blank this entry.
            Entry entry = entries_[i];
            if (entry.claiming == nullptr || entry.owner == nullptr) {
                continue;
            }
            RefPtr<Ref> keep(entry.owner);
            if (entry.claiming->onTouchBegan(touch)) {
                // The owner may have left the dispatcher during the call: only a live handler claims.
                if (hasHandlersOf(entry.owner)) {
                    claims_.push_back({touch, entry.claiming, entry.owner});
                }
                claimed = true;
            }
        }
        if (!claimed) {
            unclaimed_.push_back(touch);
        }
    }
    if (!unclaimed_.empty()) {
        // Delivery uses a local list, because a handler that dispatches again would refill
        // unclaimed_ underneath it.
        std::vector<Touch*> set;
        set.swap(unclaimed_);
        deliverToTouchesHandlers(Phase::Began, set);
        set.clear();
        if (unclaimed_.empty()) {
            unclaimed_.swap(set); // keep the storage
        }
    }
}

void TouchDispatcher::dispatchFollowing(Phase phase, const std::vector<Touch*>& touches) {
    std::vector<Touch*> set;
    set.swap(unclaimed_);
    set.clear();
    std::vector<RefPtr<Touch>> keepTouches;
    for (Touch* touch : touches) {
        bool known = std::any_of(active_.begin(), active_.end(),
                                 [touch](const RefPtr<Touch>& t) { return t.get() == touch; });
        if (!known) {
            continue; // its beginning was not delivered
        }
        if (const Claim* found = findClaim(touch)) {
            // Copied because forgetTouch() or the call-back may change claims_, which would leave
            // found dangling.
            Claim claim = *found;
            RefPtr<Ref> keep(claim.owner);
            RefPtr<Touch> keepTouch(touch);
            // An ended or cancelled touch is forgotten before its handler runs, so turning
            // dispatch off from inside the call does not cancel it as well.
            if (phase != Phase::Moved) {
                forgetTouch(touch);
            }
            if (claim.handler == nullptr) {
                continue; // its claimer left
            }
            switch (phase) {
            case Phase::Moved:
                claim.handler->onTouchMoved(touch);
                break;
            case Phase::Ended:
                claim.handler->onTouchEnded(touch);
                break;
            default:
                claim.handler->onTouchCancelled(touch);
                break;
            }
        } else {
            set.push_back(touch);
        }
    }
    if (!set.empty()) {
        // Forgetting drops the references in active_, so keepTouches holds the touches until the
        // group has been delivered.
        if (phase != Phase::Moved) {
            for (Touch* touch : set) {
                keepTouches.emplace_back(touch);
                forgetTouch(touch);
            }
        }
        deliverToTouchesHandlers(phase, set);
    }
    set.clear();
    if (unclaimed_.empty()) {
        unclaimed_.swap(set);
    }
}

// Each live touches handler gets the whole group; none can keep it from the others. Handlers added
// meanwhile land above i and miss this delivery.
void TouchDispatcher::deliverToTouchesHandlers(Phase phase, const std::vector<Touch*>& touches) {
    for (std::size_t i = entries_.size(); i-- > 0;) {
        if (i >= entries_.size()) {
            continue;
        }
        Entry entry = entries_[i];
        if (entry.touches == nullptr || entry.owner == nullptr) {
            continue;
        }
        RefPtr<Ref> keep(entry.owner);
        switch (phase) {
        case Phase::Began:
            entry.touches->onTouchesBegan(touches);
            break;
        case Phase::Moved:
            entry.touches->onTouchesMoved(touches);
            break;
        case Phase::Ended:
            entry.touches->onTouchesEnded(touches);
            break;
        case Phase::Cancelled:
            entry.touches->onTouchesCancelled(touches);
            break;
        }
    }
}

void TouchDispatcher::setDispatchEvents(bool dispatch) {
    if (dispatch == dispatchEvents_) {
        return;
    }
    if (!dispatch && !active_.empty()) {
        std::vector<Touch*> all;
        for (const RefPtr<Touch>& touch : active_) {
            all.push_back(touch.get());
        }
        // dispatchFollowing() removes touches from active_ as it goes, and the list it is given
        // holds bare pointers, so this copy keeps them alive.
        std::vector<RefPtr<Touch>> keep = active_;
        // The call below bypasses dispatch(), so it is counted here to keep handlers' removals
        // from compacting the list under it.
        ++dispatching_;
        dispatchFollowing(Phase::Cancelled, all);
        --dispatching_;
        if (dispatching_ == 0) {
            compact();
        }
        active_.clear();
        claims_.clear();
    }
    // Touches still down when dispatch comes back on are not in active_, so their moves and ends
    // are ignored until they begin anew.
    dispatchEvents_ = dispatch;
}

} // namespace engine
