#pragma once

#include <vector>

#include "engine/base/Ref.h"

namespace engine {

class Touch;

/// Receives single touches and may claim each when it begins (menus). A claimed touch's moves and
/// end go to the claimer alone.
class ClaimingTouchHandler {
public:
    /// Return true to claim the touch.
    virtual bool onTouchBegan(Touch* touch) = 0;
    virtual void onTouchMoved(Touch* touch) { (void)touch; }
    virtual void onTouchEnded(Touch* touch) { (void)touch; }
    virtual void onTouchCancelled(Touch* touch) { (void)touch; }

protected:
    ~ClaimingTouchHandler() = default;
};

/// Receives the touches of each event that no claiming handler took, as one set (layers).
class TouchesHandler {
public:
    virtual void onTouchesBegan(const std::vector<Touch*>& touches) { (void)touches; }
    virtual void onTouchesMoved(const std::vector<Touch*>& touches) { (void)touches; }
    virtual void onTouchesEnded(const std::vector<Touch*>& touches) { (void)touches; }
    virtual void onTouchesCancelled(const std::vector<Touch*>& touches) { (void)touches; }

protected:
    ~TouchesHandler() = default;
};

/// Hands touches to handlers. When a touch begins, the claiming handlers are asked newest first and
/// the first that claims it gets the rest of that touch; the touches nobody claimed go, as one set
/// per event, to every touches handler, newest first. Handlers may be added or removed from inside a
/// call; their owners are retained during their calls.
class TouchDispatcher {
public:
    enum class Phase { Began, Moved, Ended, Cancelled };

    TouchDispatcher() = default;
    TouchDispatcher(const TouchDispatcher&) = delete;
    TouchDispatcher& operator=(const TouchDispatcher&) = delete;

    /// Adds a claiming handler; `owner` is the object it belongs to (retained during its calls).
    void addClaimingHandler(ClaimingTouchHandler* handler, Ref* owner);
    void addTouchesHandler(TouchesHandler* handler, Ref* owner);
    /// Removes the handlers of `owner`; the touches they claimed get no cancel and go nowhere more.
    void removeHandlersOf(const Ref* owner);
    void removeAllHandlers();
    bool hasHandlersOf(const Ref* owner) const;

    /// Delivers one event of touches (those that end or are cancelled are forgotten after it).
    void dispatch(Phase phase, const std::vector<Touch*>& touches);
    /// While off, events are dropped; switching off cancels every touch in progress.
    void setDispatchEvents(bool dispatch);
    bool isDispatchEvents() const { return dispatchEvents_; }

private:
    struct Entry {
        ClaimingTouchHandler* claiming = nullptr;
        TouchesHandler* touches = nullptr;
        Ref* owner = nullptr;
    };
    struct Claim {
        Touch* touch;
        ClaimingTouchHandler* handler;
        Ref* owner;
    };

    void dispatchBegan(const std::vector<Touch*>& touches);
    void dispatchFollowing(Phase phase, const std::vector<Touch*>& touches);
    void deliverToTouchesHandlers(Phase phase, const std::vector<Touch*>& touches);
    const Claim* findClaim(const Touch* touch) const;
    void forgetTouch(const Touch* touch);
    void compact();

    std::vector<Entry> entries_; ///< oldest first; removed entries are nulled while dispatching
    std::vector<Claim> claims_;
    std::vector<Touch*> unclaimed_;
    std::vector<RefPtr<Touch>> active_; ///< touches delivered and not yet ended
    int dispatching_ = 0;
    bool needsCompaction_ = false;
    bool dispatchEvents_ = true;
};

} // namespace engine
