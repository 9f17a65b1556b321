// StageLayer: one room of the tower, built from the stage file and played by the tilt.
#pragma once

#include <string>

#include "engine/base/Geometry.h"
#include "engine/director/Acceleration.h"
#include "engine/scene/Layer.h"

namespace engine {
class Array;
class Sprite;
} // namespace engine

namespace stagedef {
struct RoomDefinition;
}

namespace game {

class EnemyCamObject;
class EnemyObject;
class PlayerSprite;
class StageHost;

/// One room of the tower, built from its entry in the stage file: floor tiles, side walls, boxes,
/// guards, cameras, the entry gate, the exit gate with its two-leaf door, and the agent. Once
/// started, its per-frame update turns the tilt into the agent's step, stops the step at walls, gates
/// and boxes, tests the cameras and guards, scrolls the tower and opens the door when the agent
/// reaches it. It talks to its parent through StageHost.
class StageLayer : public engine::Layer {
public:
    // Tags of the children the room looks up again.
    static constexpr int kPlayerTag = 7;
    static constexpr int kEntryGateTag = 8;
    static constexpr int kLeftDoorTag = 9;
    static constexpr int kRightDoorTag = 10;
    static constexpr int kExitGateTag = 11;
    static constexpr int kCaptureEffectTag = 100001;
    // Depths of the children above the depth-sorted ones (100000 - y).
    static constexpr int kCameraZ = 100002;
    static constexpr int kAlarmFlashZ = 100003;

    /// Room `stageId` (1 to 15), autoreleased; null when the stage file has no such room or its entry
    /// cannot be built (the log names the file, the room, the object and the key).
    static StageLayer* createWithStageID(int stageId);
    ~StageLayer() override;

    bool initWithStageID(int stageId);

    int getStageId() const { return stageId; }
    bool getIsStarted() const { return started; }
    bool getIsFound() const { return isFound; }
    bool getIsCleared() const { return isCleared; }
    const engine::Point& getStartPosition() const { return startPosition; }
    /// The tilt the next frames step by: a copy of the latest accelerometer sample, handed by the
    /// tower with every sample once the room is started. Until the first, the device counts as level.
    void setAccelaration(const engine::Acceleration& acceleration) { accelaration = acceleration; }
    /// The agent (tag 7), or null.
    PlayerSprite* getPlayerSprite() const;

    /// The width of a room: the floor's, or the window's where the floor is as wide (portrait). A
    /// room lays out every child, and keeps every move, within it.
    static float columnWidth();

    /// The room's lists, in file order (walls: left and right of each tile).
    engine::Array* getBoxes() const { return boxes; }
    engine::Array* getWalls() const { return walls; }
    engine::Array* getEnemies() const { return enemies; }
    engine::Array* getCameras() const { return cameras; }

    /// Where the tower should stand the room at its start, as an offset from the banner strip's top
    /// (0: there); it also sets where the view rests once the room runs. The room must stand in the
    /// tower.
    float placeStartView();
    /// Play begins: the per-frame update runs from the next frame on.
    void stageStart();
    void update(float dt) override;
    /// The agent walks in from the bottom of the room to its start position.
    void startPlayerAnimation();
    /// The agent stands still on its first walking frame.
    void stopPlayerMove();
    /// The agent reached the exit opening: guards and cameras stop and the agent walks out.
    void stageClear();
    void playerMove();
    void openDoor();
    void nextStage();
    /// The agent was seen: it freezes, everyone turns to it, the alarm flashes and the run ends.
    void find();
    void playerFindEffect();
    void playerFindEffect2();
    /// Removes `node` from its parent with clean-up (nothing for none).
    void nodeRemoveFromParentAndCleanup(engine::Node* node);

private:
    StageHost* host() const;
    bool buildRoom(const stagedef::RoomDefinition& room);
    engine::Sprite* frameSprite(const std::string& frame, engine::Point anchor, engine::Point position);
    /// Pace of the walk-in and of the walk through the door, room units per second.
    static float walkSpeed();
    void limitByWalls(engine::Point position, engine::Point& step) const;
    void limitByGates(engine::Point position, engine::Point& step);
    void limitByBoxes(engine::Point position, engine::Point& step);
    void detect();
    /// Scrolls the tower so that the view follows the agent stepping to height `nextY`.
    void followAgent(float nextY, float dt);
    void addAlarmFlash(bool lasting);

    engine::Array* boxes = nullptr;
    engine::Array* walls = nullptr;
    engine::Array* enemies = nullptr;
    engine::Array* cameras = nullptr;
    int stageId = 0;
    engine::Acceleration accelaration;
    bool isFound = false;
    bool isCleared = false;
    bool started = false;
    engine::Point startPosition;
    /// How far below the banner strip's top the view rests on the room before it follows the agent,
    /// and where that rest goes once the room runs.
    float restOffset = 0;
    float panOffset = 0;
};

} // namespace game
