/*
 * Turns one room's entry in the stage file into a tree of sprites, guards and cameras, and starts
 * play and the agent's walk-in. initWithStageID reads and checks the entry first, and buildRoom
 * creates children only when no fault was found. Objects that are needed again are found by tag or
 * through the four retained lists. The sprite sheets must already be loaded, as every sprite comes
 * from a named frame. The tower is reached through the parent, so the room has to be added there
 * before stageStart can set the running flag.
 */
#include "stage/StageLayer.h"

#include <cmath>
#include <vector>

#include "engine/actions/CallFunc.h"
#include "engine/actions/MoveActions.h"
#include "engine/actions/Sequence.h"
#include "engine/base/Array.h"
#include "engine/base/Dictionary.h"
#include "engine/base/IndexedName.h"
#include "engine/base/Log.h"
#include "engine/base/Numbers.h"
#include "engine/director/Director.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/storage/PlistReader.h"
#include "kit/CommonFunction.h"
#include "stage/EnemyCamObject.h"
#include "stage/EnemyObject.h"
#include "stage/PlayerSprite.h"
#include "stage/StageHost.h"
#include "stage/definition/StageDefinition.h"

namespace game {

namespace {

constexpr const char* kLogTag = "STAGE";

// Depth of an object that may overlap others: the lower on screen, the nearer.
int depthAt(float y) { return engine::truncateToInt32(100000 - y); }

// The retain keeps the list alive beyond the autorelease pool; the room's destructor gives it
// back.
engine::Array* retainedArray() {
    engine::Array* array = engine::Array::create();
    array->retain();
    return array;
}

} // namespace

StageLayer* StageLayer::createWithStageID(int stageId) {
    return engine::createAutoreleased<StageLayer>(&StageLayer::initWithStageID, stageId);
}

StageLayer::~StageLayer() {
    for (engine::Array* list : {boxes, walls, enemies, cameras}) {
        // A list is still null if the room is destroyed before its initialiser has run.
        if (list) {
            list->release();
        }
    }
}

bool StageLayer::initWithStageID(int stageId) {
    // The lists are made before any step that can fail, and buildRoom adds to them without a null
    // check.
    boxes = retainedArray();
    walls = retainedArray();
    enemies = retainedArray();
    cameras = retainedArray();
    if (!Layer::init()) {
        return false;
    }
    this->stageId = stageId;
    accelaration = {};
    isFound = false;
    isCleared = false;
    started = false;

    // The whole file is read again for every room.
    std::string error;
    engine::Dictionary* stage = engine::PlistReader::dictionaryWithAsset(stagedef::kStageFileName, &error);
    if (!stage) {
        engine::log(engine::LogPriority::Error, kLogTag, "%s cannot be read (%s); room %d is not built",
                    stagedef::kStageFileName, error.c_str(), stageId);
        return false;
    }
    stagedef::RoomDefinition room;
    std::vector<stagedef::StageFault> faults;
    const auto hasFrame = [](const std::string& name) {
        return engine::SpriteFrameCache::instance().spriteFrameByName(name) != nullptr;
    };
    stagedef::readRoom(*stage, stageId, hasFrame, room, faults);
    // Every fault is logged before the room is given up, so one run shows all that were found in
    // the entry.
    for (const stagedef::StageFault& fault : faults) {
        engine::log(engine::LogPriority::Error, kLogTag, "%s: %s; the room is not built", stagedef::kStageFileName,
                    fault.text().c_str());
    }
    return faults.empty() && buildRoom(room);
}

// Children in the order they are drawn among equal depths: floor and walls per tile, boxes, guards,
// cameras, the entry gate, the exit gate, the door leaves, the agent.
bool StageLayer::buildRoom(const stagedef::RoomDefinition& room) {
    const float w = columnWidth();
    const float a = CommonFunction::getAdjustRateFill();
    const stagedef::RoomUnits units = stagedef::RoomUnits::forRoom(stageId, a);
    const float tileHeight = stagedef::kTileHeight * a;

    for (int k = 1; k <= room.floors; ++k) {
        // Tiles are stacked without gaps: the third has its bottom edge at twice the tile height.
        // Walls are centred on x 0 and x w, so half of each lies outside the column.
        const float y = tileHeight * static_cast<float>(k - 1);
        engine::Sprite* floor = frameSprite(stagedef::floorFrameName(k), {0.5f, 0}, {w / 2, y});
        engine::Sprite* left = frameSprite("main_back_wall_01.png", {0.5f, 0}, {0, y});
        engine::Sprite* right = frameSprite("main_back_wall_01.png", {0.5f, 0}, {w, y});
        if (!floor || !left || !right) {
            return false;
        }
        right->setFlipX(true);
        addChild(floor, 2);
        addChild(left, 3);
        walls->addObject(left);
        addChild(right, 3);
        walls->addObject(right);
    }

    for (const stagedef::BoxDefinition& def : room.boxes) {
        const engine::Point position(def.x * units.position, def.y * units.position);
        engine::Sprite* box = frameSprite(stagedef::boxFrameName(def.type), {0.5f, 0.5f}, position);
        if (!box) {
            return false;
        }
        // Only type 1 is mirrored, and only left of the middle; a box exactly on the middle line
        // stays as drawn.
        if (def.type == 1 && position.x < w / 2) {
            box->setFlipX(true);
        }
        // A box at y 200 gets depth 99800 and one at y 350 gets 99650, so the lower box is drawn
        // in front.
        addChild(box, depthAt(position.y), def.type + 3);
        boxes->addObject(box);
    }

    for (const stagedef::GuardDefinition& def : room.guards) {
        // The distance uses the same unit as the positions, so a leg keeps its proportion to the
        // room at any scale; speed has a unit of its own.
        EnemyObject* guard =
            EnemyObject::createWithType(static_cast<_DirectionType>(def.direction), def.distance * units.position,
                                        def.speed * units.guardSpeed, def.stopTime, def.startDelay);
        if (!guard) {
            return false;
        }
        const engine::Point position(def.x * units.position, def.y * units.position);
        guard->setPosition(position);
        addChild(guard, depthAt(position.y));
        enemies->addObject(guard);
    }

    for (const stagedef::CameraDefinition& def : room.cameras) {
        const engine::Point position(def.x * units.cameraX, def.y * units.cameraY);
        // The side comes from the scaled position, not from the file: in a column 640 wide, x 100
        // is a left camera and x 320 already a right one.
        const int type = position.x < w / 2 ? EnemyCamObject::kTypeLeft : EnemyCamObject::kTypeRight;
        EnemyCamObject* camera =
            EnemyCamObject::createWithType(type, def.startAngle, def.moveAngle, def.speed, def.stopTime, def.startDelay);
        if (!camera) {
            return false;
        }
        camera->setPosition(position);
        addChild(camera, kCameraZ);
        cameras->addObject(camera);
    }

    const float height = tileHeight * static_cast<float>(room.floors);
    setContentSize({w, height});

    engine::Sprite* entry =
        frameSprite(stageId == 1 ? "main_back_gate_01.png" : "main_back_gate_02.png", {0.5f, 0}, {w / 2, 0});
    engine::Sprite* exit = frameSprite("gate.png", {0.5f, 1}, {w / 2, height});
    if (!entry || !exit) {
        return false;
    }
    // The box includes the scale and anchor that frameSprite has set. The gate is sorted by its
    // top edge, so an object placed lower than that edge is drawn in front of it.
    const engine::Rect entryBox = entry->boundingBox();
    addChild(entry, depthAt(entryBox.getMaxY()), kEntryGateTag);
    // With an adjust rate of 2 the agent starts 30 units above the gate's top edge.
    startPosition = {entryBox.getMidX(), entryBox.getMaxY() + 15 * a};

    const engine::Rect exitBox = exit->boundingBox();
    addChild(exit, depthAt(exitBox.getMaxY()), kExitGateTag);
    // The door's foot lies 33/200 up the exit gate: for a gate 400 high, 66 above its bottom edge.
    // Both leaves are placed on this same point.
    const engine::Point door(exitBox.getMidX(), exitBox.getMinY() + exitBox.size.height * 33 / 200);
    engine::Sprite* leftDoor = frameSprite("door_1.png", {0.5f, 0}, door);
    engine::Sprite* rightDoor = frameSprite("door_2.png", {0.5f, 0}, door);
    PlayerSprite* agent = PlayerSprite::create();
    if (!leftDoor || !rightDoor || !agent) {
        return false;
    }
    // The tag numbers serve as depths as well. Leaves at 9 and 10 are in front of the agent at 7,
    // and all three are above the floor and walls but behind the depth-sorted objects.
    addChild(leftDoor, kLeftDoorTag, kLeftDoorTag);
    addChild(rightDoor, kRightDoorTag, kRightDoorTag);

    agent->setAnchorPoint({0.5f, 0.5f});
    agent->setScale(CommonFunction::getScaleRateFill());
    // In the first room the agent already stands at its start. Elsewhere it waits near the bottom
    // edge, ready for the walk-in: a height of 90 puts its centre at y 30. The scale must be set
    // before the box is measured.
    agent->setPosition(stageId == 1 ? startPosition : engine::Point(w / 2, agent->boundingBox().size.height / 3));
    // Creating the agent has already started its loops at speed 1, so they are frozen here until
    // it moves.
    agent->changeSpeedFactor(0);
    addChild(agent, kPlayerTag, kPlayerTag);
    return true;
}

// The floor art is as wide as a portrait window; in a wider window the room keeps to a column that
// wide, and the tower centres it. Where the art is the window's width the column is the window.
float StageLayer::columnWidth() {
    const float window = engine::Director::instance().getWinSize().width;
    engine::Sprite* floor = engine::Sprite::createWithSpriteFrameName(stagedef::floorFrameName(1));
    if (!floor) {
        return window;
    }
    const float art = floor->getContentSize().width * CommonFunction::getScaleRateFill();
    // The half unit absorbs rounding: in a window of 640, art 639.7 wide counts as full width,
    // while art 600 wide narrows the room to 600.
    return art < window - 0.5f ? art : window;
}

// A sprite of a frame of the loaded sheets, scaled to the screen, anchored and placed; null (logged)
// when the frame is missing.
engine::Sprite* StageLayer::frameSprite(const std::string& frame, engine::Point anchor, engine::Point position) {
    engine::Sprite* sprite = engine::Sprite::createWithSpriteFrameName(frame);
    if (!sprite) {
        engine::log(engine::LogPriority::Error, kLogTag, "%s: room %d needs the frame %s; the room is not built",
                    stagedef::kStageFileName, stageId, frame.c_str());
        return nullptr;
    }
    sprite->setScale(CommonFunction::getScaleRateFill());
    sprite->setAnchorPoint(anchor);
    sprite->setPosition(position);
    return sprite;
}

PlayerSprite* StageLayer::getPlayerSprite() const { return dynamic_cast<PlayerSprite*>(getChildByTag(kPlayerTag)); }

// The parent is looked up on every call, so the answer follows the room when it is added or
// removed. It is null when the parent is no host, and callers must check for that.
StageHost* StageLayer::host() const { return dynamic_cast<StageHost*>(getParent()); }

void StageLayer::stageStart() {
    scheduleUpdate();
    if (PlayerSprite* agent = getPlayerSprite(); agent && !agent->isVisible()) {
        agent->setVisible(true);
    }
    started = true;
    // The flag is set only when it is not set yet, so starting a later room in the same run does
    // not set it again.
    if (StageHost* tower = host(); tower && !tower->getIsGameRunning()) {
        tower->setIsGameRunning();
    }
}

float StageLayer::walkSpeed() { return 75 * CommonFunction::getAdjustRate(); }

void StageLayer::startPlayerAnimation() {
    PlayerSprite* agent = getPlayerSprite();
    if (!agent) {
        return;
    }
    // The order matters: this call clears all actions and restarts the loops at full speed, so
    // both the slower pace and the walk-in move have to follow it.
    agent->setMoveAction(PlayerMoveStateWalk);
    agent->changeSpeedFactor(0.2f);
    // The time follows from the distance: 150 units at an adjust rate of 1 take 2 s at 75 per
    // second. An agent already at its start gets a duration of 0.
    const float duration = agent->getPosition().distance(startPosition) / walkSpeed();
    agent->runAction(engine::Sequence::create({
        engine::DelayTime::create(0.4f),
        engine::MoveTo::create(duration, startPosition),
        engine::CallFunc::create([this] { stopPlayerMove(); }),
    }));
}

void StageLayer::stopPlayerMove() {
    if (PlayerSprite* agent = getPlayerSprite()) {
        // Restarting the loops also drops a walk-in still under way. When called from the end of
        // that walk-in, nothing is lost, as this is its last step.
        agent->setMoveAction(PlayerMoveStateWalk);
        agent->changeSpeedFactor(0);
    }
}

void StageLayer::nodeRemoveFromParentAndCleanup(engine::Node* node) {
    if (node) {
        // The parent's reference may be the last one, so the caller must not use the node
        // afterwards unless it holds its own.
        node->removeFromParentAndCleanup(true);
    }
}

} // namespace game
