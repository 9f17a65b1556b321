/*
 * Implements the scene tree: placing, drawing order, ownership, entering and leaving, drawing, and
 * the hand-over of actions and callbacks to the action manager and scheduler. A node holds one
 * reference to each child and a plain pointer to its parent; addChild and detachChild keep the two
 * in step. Entering and leaving spread from parent to children, resuming and pausing what is
 * scheduled. Setters that change the place only mark the transform dirty, and it is rebuilt on the
 * next request. Drawing walks children_ in its kept order, combining transforms and opacities on
 * the way down.
 */
#include "engine/scene/Node.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/actions/Action.h"
#include "engine/actions/ActionManager.h"
#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/director/Scheduler.h"

namespace engine {

namespace {

constexpr const char* kTag = "SCENE";

std::uint64_t nextOrderOfArrival() {
    static std::uint64_t counter = 0;
    return ++counter;
}

/// Calls `step` on each child of a snapshot, retained, so a call may change the children.
template <class Step> void forEachChildSafely(const std::vector<Node*>& children, Step step) {
    if (children.empty()) {
        return;
    }
    // A child removed by an earlier step still gets its own call, and one added meanwhile gets
    // none from this loop.
    std::vector<RefPtr<Node>> snapshot(children.begin(), children.end());
    for (const RefPtr<Node>& child : snapshot) {
        step(child.get());
    }
}

} // namespace

Node* Node::create() {
    return createAutoreleased<Node>(&Node::init);
}

Node::Node()
    : scheduler_(&Director::instance().getScheduler()),
      actionManager_(&Director::instance().getActionManager()) {}

Node::~Node() {
    // Children first (they may still reach their parent pointer in their destructors: clear it).
    for (Node* child : children_) {
        child->parent_ = nullptr;
        // Gives back the reference taken in addChild; a child retained elsewhere lives on without
        // a parent.
        child->release();
    }
    children_.clear();
    if (actionEntry_ != nullptr) {
        actionManager_->removeAllActionsFromTarget(this);
    }
    if (schedulerEntry_ != nullptr) {
        scheduler_->unscheduleAllForTarget(this);
    }
}

bool Node::init() {
    return true;
}

bool Node::initWithWindowSize() {
    if (!Node::init()) {
        return false;
    }
    // The position then means the lower-left corner, while scaling and rotation still work about
    // the centre: at (0, 0) the node covers the window exactly.
    setIgnoreAnchorPointForPosition(true);
    setAnchorPoint({0.5f, 0.5f});
    setContentSize(Director::instance().getWinSize());
    return true;
}

// --- Place ---------------------------------------------------------------------------------------

void Node::setPosition(const Point& position) {
    position_ = position;
    transformDirty_ = true;
}

void Node::setAnchorPoint(const Point& anchor) {
    anchor_ = anchor;
    transformDirty_ = true;
}

// The anchor is a fraction of the content size: (0.5, 0.5) on 200 by 100 gives (100, 50).
Point Node::getAnchorPointInPoints() const {
    return {anchor_.x * contentSize_.width, anchor_.y * contentSize_.height};
}

void Node::setContentSize(const Size& size) {
    contentSize_ = size;
    // The size enters the transform through the anchor, so a resize moves the content unless the
    // anchor is (0, 0).
    transformDirty_ = true;
}

void Node::setIgnoreAnchorPointForPosition(bool ignore) {
    ignoreAnchorForPosition_ = ignore;
    transformDirty_ = true;
}

void Node::setScale(float scale) {
    scaleX_ = scaleY_ = scale;
    transformDirty_ = true;
}

void Node::setScaleX(float scale) {
    scaleX_ = scale;
    transformDirty_ = true;
}

void Node::setScaleY(float scale) {
    scaleY_ = scale;
    transformDirty_ = true;
}

void Node::setRotation(float degrees) {
    rotation_ = degrees;
    transformDirty_ = true;
}

// --- Order ---------------------------------------------------------------------------------------

void Node::setZOrder(int zOrder) {
    // Writing zOrder_ alone would leave the parent's list out of order, and both the binary search
    // in moveChildIntoPlace and the drawing in visit depend on that order.
    if (parent_ != nullptr) {
        parent_->reorderChild(this, zOrder);
    } else {
        zOrder_ = zOrder;
    }
}

// The children stay in drawing order, (z-order, order of arrival): a child that arrives or moves gets
// the latest arrival, so its place is after every sibling of its depth and before the deeper ones,
// found without sorting the others (a room moves its agent every frame among many objects).
void Node::moveChildIntoPlace(std::size_t index) {
    Node* child = children_[index];
    // The child is taken out first so that the rest is sorted, as upper_bound requires. With
    // siblings at depths 0, 0 and 1, a child of depth 0 then goes in at index 2.
    children_.erase(children_.begin() + static_cast<std::ptrdiff_t>(index));
    auto place = std::upper_bound(children_.begin(), children_.end(), child->zOrder_,
                                  [](int zOrder, const Node* sibling) { return zOrder < sibling->zOrder_; });
    children_.insert(place, child);
}

const std::vector<Node*>& Node::getChildren() const {
    return children_;
}

// --- Tree ----------------------------------------------------------------------------------------

void Node::addChild(Node* child) {
    // A null child gets a placeholder depth here, and a placeholder tag in the next overload, so
    // that the last overload can report it.
    addChild(child, child != nullptr ? child->zOrder_ : 0);
}

void Node::addChild(Node* child, int zOrder) {
    addChild(child, zOrder, child != nullptr ? child->tag_ : kTagInvalid);
}

void Node::addChild(Node* child, int zOrder, int tag) {
    ENGINE_CHECK(child != nullptr, kTag, "addChild: null child");
    ENGINE_CHECK(child != this, kTag, "addChild: a node cannot be its own child");
    // A child has one parent at a time; to move it, remove it from the old parent first.
    ENGINE_CHECK(child->parent_ == nullptr, kTag, "addChild: the child already has a parent");
    child->retain();
    child->zOrder_ = zOrder;
    child->tag_ = tag;
    child->orderOfArrival_ = nextOrderOfArrival();
    child->parent_ = this;
    child->transformDirty_ = true;
    children_.push_back(child);
    moveChildIntoPlace(children_.size() - 1);
    // The child is linked and in its place before it enters, so its onEnter can reach its parent
    // and siblings. If this node is not running, the child enters later, with the node's own
    // onEnter.
    if (running_) {
        child->onEnter();
        child->onEnterTransitionDidFinish();
    }
}

void Node::detachChild(Node* child, std::size_t index, bool cleanup) {
    // Keep the child alive through its exit calls even if they drop other references.
    RefPtr<Node> keep(child);
    if (running_ && child->running_) {
        child->onExitTransitionDidStart();
        child->onExit();
    }
    // Without cleanup the child keeps its actions and callbacks, paused by onExit, and can go on
    // with them when added again.
    if (cleanup) {
        child->cleanup();
    }
    // The exit calls may have changed the children: look the child up again.
    if (index >= children_.size() || children_[index] != child) {
        auto it = std::find(children_.begin(), children_.end(), child);
        // An exit call has already removed the child and released the tree's reference; a second
        // release would take one that belongs to someone else.
        if (it == children_.end()) {
            return;
        }
        index = static_cast<std::size_t>(it - children_.begin());
    }
    children_.erase(children_.begin() + static_cast<std::ptrdiff_t>(index));
    child->parent_ = nullptr;
    // Balances the retain in addChild; the local reference holds the child until this method
    // returns.
    child->release();
}

void Node::removeChild(Node* child, bool cleanup) {
    if (child == nullptr) {
        return;
    }
    auto it = std::find(children_.begin(), children_.end(), child);
    if (it == children_.end()) {
        return;
    }
    detachChild(child, static_cast<std::size_t>(it - children_.begin()), cleanup);
}

void Node::removeChildByTag(int tag, bool cleanup) {
    if (Node* child = getChildByTag(tag)) {
        removeChild(child, cleanup);
    }
}

void Node::removeAllChildrenWithCleanup(bool cleanup) {
    // The list is read afresh on each round because exit calls may add or remove children. Working
    // from the back means no other child has to shift.
    while (!children_.empty()) {
        Node* last = children_.back();
        std::size_t before = children_.size();
        removeChild(last, cleanup);
        // The same size and the same last child mean that the round made no progress, and the loop
        // might never end.
        if (children_.size() == before && !children_.empty() && children_.back() == last) {
            // The child re-added itself during its exit: drop it without further calls.
            children_.pop_back();
            last->parent_ = nullptr;
            last->release();
        }
    }
}

void Node::removeFromParentAndCleanup(bool cleanup) {
    if (parent_ != nullptr) {
        parent_->removeChild(this, cleanup);
    }
}

void Node::reorderChild(Node* child, int zOrder) {
    ENGINE_CHECK(child != nullptr && child->parent_ == this, kTag, "reorderChild: not a child of this node");
    child->zOrder_ = zOrder;
    // The child counts as newly arrived even when its depth is unchanged, so reordering to the
    // same depth puts it in front of its equals.
    child->orderOfArrival_ = nextOrderOfArrival();
    auto at = std::find(children_.begin(), children_.end(), child);
    moveChildIntoPlace(static_cast<std::size_t>(at - children_.begin()));
}

// If several children share the tag, the first in drawing order is returned.
Node* Node::getChildByTag(int tag) const {
    for (Node* child : children_) {
        if (child->tag_ == tag) {
            return child;
        }
    }
    return nullptr;
}

// --- Lifecycle -----------------------------------------------------------------------------------

void Node::onEnter() {
    // Running from the start, so children added by an onEnter of a child enter through addChild.
    running_ = true;
    forEachChildSafely(children_, [](Node* child) {
        // A child may have entered during an earlier step, for example when a sibling's onEnter
        // removed it and added it again; it must not enter twice.
        if (!child->running_) {
            child->onEnter();
        }
    });
    resumeSchedulerAndActions();
}

void Node::onEnterTransitionDidFinish() {
    forEachChildSafely(children_, [](Node* child) { child->onEnterTransitionDidFinish(); });
}

void Node::onExitTransitionDidStart() {
    forEachChildSafely(children_, [](Node* child) { child->onExitTransitionDidStart(); });
}

void Node::onExit() {
    pauseSchedulerAndActions();
    // Cleared before the children exit, so a child added during their exit calls does not enter a
    // node that is leaving.
    running_ = false;
    forEachChildSafely(children_, [](Node* child) {
        if (child->running_) {
            child->onExit();
        }
    });
}

// Where onExit only pauses, this removes the actions and callbacks of the whole subtree for good.
void Node::cleanup() {
    stopAllActions();
    unscheduleAllSelectors();
    forEachChildSafely(children_, [](Node* child) { child->cleanup(); });
}

// --- Transforms ----------------------------------------------------------------------------------

const AffineTransform& Node::nodeToParentTransform() const {
    if (transformDirty_) {
        float x = position_.x;
        float y = position_.y;
        Point anchor = getAnchorPointInPoints();
        // Adding the anchor offset here cancels the shift below for an unscaled, unrotated node.
        // Size 200 by 100, anchor (0.5, 0.5) and position (10, 20) give (110, 70), and the shift
        // by (-100, -50) brings the corner back to (10, 20).
        if (ignoreAnchorForPosition_) {
            x += anchor.x;
            y += anchor.y;
        }
        float c = 1, s = 0;
        if (rotation_ != 0) {
            // Clockwise on screen, y up: a negative angle in the usual counter-clockwise sense.
            double radians = -static_cast<double>(rotation_) * std::numbers::pi / 180.0;
            // At 90 degrees c is about 0 and s is -1, so the x axis (1, 0) turns to (0, -1),
            // pointing down.
            c = static_cast<float>(std::cos(radians));
            s = static_cast<float>(std::sin(radians));
        }
        AffineTransform t{c * scaleX_, s * scaleX_, -s * scaleY_, c * scaleY_, x, y};
        if (anchor.x != 0 || anchor.y != 0) {
            // Shifts the content so that its anchor point lands on (x, y). For size 200 by 100,
            // anchor (0.5, 0.5), scale 2 and position (300, 200), tx is 300 - 200 = 100 and ty is
            // 200 - 100 = 100.
            t.tx += t.a * -anchor.x + t.c * -anchor.y;
            t.ty += t.b * -anchor.x + t.d * -anchor.y;
        }
        nodeToParent_ = t;
        transformDirty_ = false;
    }
    return nodeToParent_;
}

AffineTransform Node::nodeToWorldTransform() const {
    AffineTransform t = nodeToParentTransform();
    for (const Node* p = parent_; p != nullptr; p = p->parent_) {
        // The node's own transform applies first, then each parent's in turn up to the root;
        // concat is not commutative, so the order matters.
        t = t.concat(p->nodeToParentTransform());
    }
    return t;
}

Point Node::convertToNodeSpace(const Point& worldPoint) const {
    return worldToNodeTransform().apply(worldPoint);
}

Point Node::convertToWorldSpace(const Point& nodePoint) const {
    return nodeToWorldTransform().apply(nodePoint);
}

Rect Node::boundingBox() const {
    return nodeToParentTransform().apply(Rect(0, 0, contentSize_.width, contentSize_.height));
}

// --- Drawing -------------------------------------------------------------------------------------

void Node::visit(Renderer& renderer, const AffineTransform& parentToWorld, std::uint8_t parentOpacity) {
    // Returning here hides the whole subtree, whatever the children's own flags say.
    if (!visible_) {
        return;
    }
    AffineTransform toWorld = nodeToParentTransform().concat(parentToWorld);
    // The product is computed in unsigned, beyond the range of a byte, and rounded down: 128 under
    // 128 gives 16384 / 255 = 64, while 255 under 255 stays 255.
    auto displayed = static_cast<std::uint8_t>(static_cast<unsigned>(opacity_) * parentOpacity / 255u);
    // Without cascading the children start again from full opacity, so the opacity handed down by
    // ancestors stops here too.
    std::uint8_t handed = cascadeOpacity_ ? displayed : 255;
    std::size_t i = 0;
    // The children are sorted by depth, so the negative ones come first. They are drawn beneath
    // this node, and the second loop goes on from the same index to draw the rest above it.
    for (; i < children_.size() && children_[i]->zOrder_ < 0; ++i) {
        children_[i]->visit(renderer, toWorld, handed);
    }
    draw(renderer, toWorld, displayed);
    for (; i < children_.size(); ++i) {
        children_[i]->visit(renderer, toWorld, handed);
    }
}

void Node::draw(Renderer& renderer, const AffineTransform& nodeToWorld, std::uint8_t displayedOpacity) {
    (void)renderer;
    (void)nodeToWorld;
    (void)displayedOpacity;
}

// --- Actions -------------------------------------------------------------------------------------

Action* Node::runAction(Action* action) {
    ENGINE_CHECK_RETURN(action != nullptr, nullptr, kTag, "runAction: null action");
    actionManager_->addAction(action, this, schedulingPaused_);
    return action;
}

void Node::stopAllActions() {
    actionManager_->removeAllActionsFromTarget(this);
}

void Node::stopAction(Action* action) {
    // An action that runs on another node is left alone.
    if (action != nullptr && action->getTarget() == this) {
        actionManager_->removeAction(action);
    }
}

void Node::stopActionByTag(int tag) {
    actionManager_->removeActionByTag(tag, this);
}

Action* Node::getActionByTag(int tag) const {
    return actionManager_->getActionByTag(tag, this);
}

std::size_t Node::numberOfRunningActions() const {
    return actionManager_->numberOfRunningActionsInTarget(this);
}

// --- Scheduling ----------------------------------------------------------------------------------

void Node::scheduleUpdateWithPriority(int priority) {
    scheduler_->scheduleUpdate(this, priority, schedulingPaused_);
}

void Node::unscheduleUpdate() {
    scheduler_->unscheduleUpdate(this);
}

void Node::update(float dt) {
    (void)dt;
}

void Node::schedule(std::function<void(float)> callback, float interval, const std::string& key) {
    schedule(std::move(callback), interval, Scheduler::repeatForever, 0, key);
}

void Node::schedule(std::function<void(float)> callback, float interval, unsigned repeat, float delay,
                    const std::string& key) {
    // The node and the key together name the callback, so unschedule and isScheduled need the same
    // key. The pause flag goes along so that a callback added to a paused node waits too.
    scheduler_->schedule(this, key, std::move(callback), interval, repeat, delay, schedulingPaused_);
}

void Node::scheduleOnce(std::function<void(float)> callback, float delay, const std::string& key) {
    schedule(std::move(callback), 0, 0, delay, key);
}

void Node::unschedule(const std::string& key) {
    scheduler_->unschedule(this, key);
}

bool Node::isScheduled(const std::string& key) const {
    return scheduler_->isScheduled(this, key);
}

void Node::unscheduleAllSelectors() {
    scheduler_->unscheduleAllForTarget(this);
}

void Node::pauseSchedulerAndActions() {
    // The flag is kept as well because runAction and the schedule methods pass it on for whatever
    // is added while the node is paused.
    schedulingPaused_ = true;
    scheduler_->pauseTarget(this);
    actionManager_->pauseTarget(this);
}

void Node::resumeSchedulerAndActions() {
    schedulingPaused_ = false;
    scheduler_->resumeTarget(this);
    actionManager_->resumeTarget(this);
}

} // namespace engine
