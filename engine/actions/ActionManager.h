#pragma once

#include <cstddef>
#include <vector>

namespace engine {

class Action;
class Node;

/// The actions of one target. Lives in the manager's pool; the node points at it.
struct ActionTargetEntry {
    Node* target = nullptr;
    std::vector<Action*> actions; ///< retained; null slots are stopped actions awaiting compaction
    bool paused = false;
    bool hasHoles = false;
};

/// Steps every running action once per frame. Targets are not retained between frames (a node's
/// destructor removes its actions) but are retained while their actions step, so a call-back may
/// stop actions on its node or remove the node during the call. Actions started during a frame's
/// step take their first step in the next frame. Once its storage is warm the manager allocates
/// nothing per frame.
class ActionManager {
public:
    ActionManager() = default;
    ~ActionManager();
    ActionManager(const ActionManager&) = delete;
    ActionManager& operator=(const ActionManager&) = delete;

    /// Starts `action` (retained) on `target`; `paused` applies when the target has no actions yet.
    void addAction(Action* action, Node* target, bool paused);
    /// Steps every action of every unpaused target by `dt` seconds; removes the finished ones.
    void update(float dt);

    void removeAction(Action* action);
    void removeAllActionsFromTarget(Node* target);
    /// Removes the first action of the target with the tag.
    void removeActionByTag(int tag, Node* target);
    /// Removes every action of every target.
    void removeAllActions();
    Action* getActionByTag(int tag, const Node* target) const;
    std::size_t numberOfRunningActionsInTarget(const Node* target) const;

    void pauseTarget(Node* target);
    void resumeTarget(Node* target);
    bool isTargetPaused(const Node* target) const;

private:
    ActionTargetEntry* entryFor(Node* target);
    void removeAt(ActionTargetEntry& entry, std::size_t index);
    void releaseEntryIfEmpty(ActionTargetEntry* entry);
    void compact();

    std::vector<ActionTargetEntry*> entries_; ///< targets with actions, in order of first action
    std::vector<ActionTargetEntry*> spare_;
    bool stepping_ = false;
    bool entriesHaveHoles_ = false;
};

} // namespace engine
