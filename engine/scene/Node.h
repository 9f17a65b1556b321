#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/base/Color.h"
#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"

namespace engine {

class Action;
class ActionManager;
class Renderer;
class Scheduler;
struct ActionTargetEntry;
struct SchedulerTargetEntry;

/// The base of everything in the scene graph. A node has a place (position, anchor, content size,
/// scale, rotation in degrees clockwise), a tint and an opacity, a tag and a z-order, children it
/// retains, and the actions and timers that run on it while it is in the running scene.
class Node : public Ref {
public:
    /// A new empty node, autoreleased.
    static Node* create();

    Node();
    ~Node() override;
    /// Plain initialisation; subclasses call it first from their own initialisers.
    virtual bool init();
    /// Initialisation of a window-sized root (scenes, layers): the window's size, placed by its
    /// lower-left corner whatever its anchor.
    bool initWithWindowSize();

    // --- Place -----------------------------------------------------------------------------------

    void setPosition(const Point& position);
    void setPosition(float x, float y) { setPosition(Point(x, y)); }
    const Point& getPosition() const { return position_; }
    float getPositionX() const { return position_.x; }
    float getPositionY() const { return position_.y; }
    void setPositionX(float x) { setPosition(Point(x, position_.y)); }
    void setPositionY(float y) { setPosition(Point(position_.x, y)); }

    /// The point of the content, as a fraction of the content size, that sits at the position and
    /// about which the node scales and turns. Default (0, 0); sprites and menu items use (0.5, 0.5).
    void setAnchorPoint(const Point& anchor);
    const Point& getAnchorPoint() const { return anchor_; }
    /// The anchor in the node's own points.
    Point getAnchorPointInPoints() const;

    /// The node's untransformed size in points.
    virtual void setContentSize(const Size& size);
    const Size& getContentSize() const { return contentSize_; }

    /// When set, the position places the lower-left corner of the content (scenes, layers, menus).
    void setIgnoreAnchorPointForPosition(bool ignore);
    bool isIgnoreAnchorPointForPosition() const { return ignoreAnchorForPosition_; }

    void setScale(float scale);
    /// The x scale (the common scale when both are equal).
    float getScale() const { return scaleX_; }
    void setScaleX(float scale);
    void setScaleY(float scale);
    float getScaleX() const { return scaleX_; }
    float getScaleY() const { return scaleY_; }

    /// Rotation in degrees, clockwise on screen.
    void setRotation(float degrees);
    float getRotation() const { return rotation_; }

    // --- Look ------------------------------------------------------------------------------------

    virtual void setVisible(bool visible) { visible_ = visible; }
    bool isVisible() const { return visible_; }

    /// The colour tint (white: none).
    virtual void setColor(const Color3B& color) { color_ = color; }
    const Color3B& getColor() const { return color_; }
    /// Own opacity, 0 (transparent) to 255.
    virtual void setOpacity(std::uint8_t opacity) { opacity_ = opacity; }
    std::uint8_t getOpacity() const { return opacity_; }
    /// Whether children are drawn with this node's displayed opacity multiplied into theirs.
    /// Off for plain nodes, layers and sprites; on for menus and menu items.
    void setCascadeOpacityEnabled(bool cascade) { cascadeOpacity_ = cascade; }
    bool isCascadeOpacityEnabled() const { return cascadeOpacity_; }

    // --- Identity and order -------------------------------------------------------------------

    void setTag(int tag) { tag_ = tag; }
    int getTag() const { return tag_; }
    /// Drawing depth among siblings: lower first; equal depths in order of arrival.
    int getZOrder() const { return zOrder_; }
    /// Sets the depth, re-sorting the siblings when the node has a parent.
    void setZOrder(int zOrder);
    /// Grows with every add and reorder; breaks ties of equal z-order (later drawn on top).
    std::uint64_t getOrderOfArrival() const { return orderOfArrival_; }

    // --- Tree ------------------------------------------------------------------------------------

    /// Adds a child (retained) with its own z-order and tag. A child that already has a parent is
    /// refused with a log line.
    void addChild(Node* child);
    void addChild(Node* child, int zOrder);
    virtual void addChild(Node* child, int zOrder, int tag);
    /// Removes a child; with `cleanup` its actions and timers are stopped (they are kept otherwise,
    /// paused, so it can be added elsewhere).
    virtual void removeChild(Node* child, bool cleanup = true);
    /// Removes the first child with the tag, if any.
    void removeChildByTag(int tag, bool cleanup = true);
    void removeAllChildren() { removeAllChildrenWithCleanup(true); }
    void removeAllChildrenWithCleanup(bool cleanup);
    /// Takes the node out of its parent (with clean-up). Safe from the node's own call-backs.
    void removeFromParent() { removeFromParentAndCleanup(true); }
    void removeFromParentAndCleanup(bool cleanup);
    /// Moves a child to another depth; it then comes after siblings of the same depth.
    virtual void reorderChild(Node* child, int zOrder);

    Node* getParent() const { return parent_; }
    /// The children in drawing order (z-order, then order of arrival). Do not keep the reference
    /// across changes to the children.
    const std::vector<Node*>& getChildren() const;
    std::size_t getChildrenCount() const { return children_.size(); }
    /// The first child with the tag, in drawing order, or null. Do not keep it without retaining.
    Node* getChildByTag(int tag) const;

    // --- Lifecycle -------------------------------------------------------------------------------

    /// The node joined the running scene: children first, then its own timers and actions resume.
    virtual void onEnter();
    /// The transition that brought the node's scene in has finished.
    virtual void onEnterTransitionDidFinish();
    /// The node's scene starts leaving through a transition.
    virtual void onExitTransitionDidStart();
    /// The node left the running scene: its timers and actions pause.
    virtual void onExit();
    /// Stops every action and timer of the node and of its children.
    virtual void cleanup();
    /// Whether the node is in the running scene (between onEnter and onExit).
    bool isRunning() const { return running_; }

    // --- Transforms ------------------------------------------------------------------------------

    /// Node space to the parent's space: translate to the position, rotate, scale, move the anchor.
    const AffineTransform& nodeToParentTransform() const;
    AffineTransform parentToNodeTransform() const { return nodeToParentTransform().invert(); }
    /// Node space to the space of the root of its tree.
    AffineTransform nodeToWorldTransform() const;
    AffineTransform worldToNodeTransform() const { return nodeToWorldTransform().invert(); }
    Point convertToNodeSpace(const Point& worldPoint) const;
    Point convertToWorldSpace(const Point& nodePoint) const;
    /// The content rectangle (0, 0, content size) in the parent's space: the axis-aligned box
    /// around it once scaled, turned and placed.
    Rect boundingBox() const;

    // --- Drawing ---------------------------------------------------------------------------------

    /// Draws the node and its children unless it is hidden: children with z < 0, then the node,
    /// then the rest. `parentToWorld` is the parent's node-to-world transform; `parentOpacity` is
    /// what the parent hands down (its displayed opacity when it cascades, 255 otherwise).
    virtual void visit(Renderer& renderer, const AffineTransform& parentToWorld, std::uint8_t parentOpacity);
    /// Draws the node itself; nothing for a plain node.
    virtual void draw(Renderer& renderer, const AffineTransform& nodeToWorld, std::uint8_t displayedOpacity);

    // --- Actions ---------------------------------------------------------------------------------

    /// Starts an action on this node (retained by the action manager until it ends or is stopped);
    /// it runs while the node is in the running scene. Returns the action.
    Action* runAction(Action* action);
    void stopAllActions();
    void stopAction(Action* action);
    /// Stops the first action with the tag.
    void stopActionByTag(int tag);
    /// The first running action with the tag, or null. Do not keep it without retaining.
    Action* getActionByTag(int tag) const;
    std::size_t numberOfRunningActions() const;

    // --- Timers and per-frame updates ----------------------------------------------------------

    /// Calls update(dt) every frame, before the interval timers.
    void scheduleUpdate() { scheduleUpdateWithPriority(0); }
    /// Calls update(dt) every frame; lower priorities first.
    void scheduleUpdateWithPriority(int priority);
    void unscheduleUpdate();
    /// The per-frame call-back; does nothing in a plain node.
    virtual void update(float dt);

    /// Calls `callback` every `interval` seconds (every frame for 0) under `key`; scheduling a key
    /// again changes its interval. The call-back receives the interval it stands for (the frame time
    /// for interval 0).
    void schedule(std::function<void(float)> callback, float interval, const std::string& key);
    /// As above, firing `repeat` + 1 times (Scheduler::repeatForever for ever), the first after `delay`.
    void schedule(std::function<void(float)> callback, float interval, unsigned repeat, float delay,
                  const std::string& key);
    /// Calls `callback` once, `delay` seconds from now.
    void scheduleOnce(std::function<void(float)> callback, float delay, const std::string& key);
    void unschedule(const std::string& key);
    bool isScheduled(const std::string& key) const;
    /// Stops every timer and the per-frame update of this node.
    void unscheduleAllSelectors();

    /// Freezes this node's timers, update and actions (not its children's).
    void pauseSchedulerAndActions();
    void resumeSchedulerAndActions();

    /// The managers this node's actions and timers go to (the director's by default).
    Scheduler* getScheduler() const { return scheduler_; }
    ActionManager* getActionManager() const { return actionManager_; }

protected:
    void markTransformDirty() { transformDirty_ = true; }

private:
    friend class ActionManager;
    friend class Scheduler;

    void detachChild(Node* child, std::size_t index, bool cleanup);
    /// Moves the child at `index`, just added or given a new depth, to its place in drawing order.
    void moveChildIntoPlace(std::size_t index);

    Point position_;
    Point anchor_;
    Size contentSize_;
    float scaleX_ = 1;
    float scaleY_ = 1;
    float rotation_ = 0;
    bool ignoreAnchorForPosition_ = false;
    bool visible_ = true;
    bool cascadeOpacity_ = false;
    bool running_ = false;
    bool schedulingPaused_ = true;
    mutable bool transformDirty_ = true;
    Color3B color_;
    std::uint8_t opacity_ = 255;
    int tag_ = -1;
    int zOrder_ = 0;
    std::uint64_t orderOfArrival_ = 0;
    mutable AffineTransform nodeToParent_;

    Node* parent_ = nullptr;
    std::vector<Node*> children_;

    Scheduler* scheduler_ = nullptr;
    ActionManager* actionManager_ = nullptr;
    ActionTargetEntry* actionEntry_ = nullptr;
    SchedulerTargetEntry* schedulerEntry_ = nullptr;
};

/// The tag of a node that was given none.
inline constexpr int kTagInvalid = -1;

} // namespace engine
