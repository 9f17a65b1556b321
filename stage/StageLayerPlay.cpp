// The room in play: tilt to step, walls, gates and boxes, depth order, scrolling, and the walk out
// through the door.

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/actions/CallFunc.h"
#include "engine/actions/FadeActions.h"
#include "engine/actions/MoveActions.h"
#include "engine/actions/RotateActions.h"
#include "engine/actions/ScaleTo.h"
#include "engine/actions/Sequence.h"
#include "engine/actions/Spawn.h"
#include "engine/base/Array.h"
#include "engine/base/Numbers.h"
#include "engine/director/Acceleration.h"
#include "engine/director/Director.h"
#include "engine/scene/Sprite.h"
#include "kit/CommonFunction.h"
#include "stage/EnemyCamObject.h"
#include "stage/EnemyObject.h"
#include "stage/PlayerSprite.h"
#include "stage/StageHost.h"
#include "stage/StageLayer.h"
#include "stage/StageLists.h"
#include "stage/definition/StageGeometry.h"

namespace game {

namespace {

constexpr float kRadiansToDegrees = 57.29578f;
constexpr double kLevel = 0.01; // a tilt this small on both axes leaves the agent's facing alone

using stagelists::forEach;

} // namespace

void StageLayer::update(float dt) {
    PlayerSprite* agent = getPlayerSprite();
    if (!agent || !agent->isVisible() || isCleared || !started) {
        return;
    }
    const float a = CommonFunction::getAdjustRateFill();
    const double ax = accelaration.x;
    const double ay = accelaration.y;
    engine::Point step(stagedef::tiltOf(ax) * stagedef::kTopSpeed * dt * a,
                       stagedef::tiltOf(ay) * stagedef::kTopSpeed * dt * a);

    // Facing: a tilt beyond the level band turns the agent the way it would move and sets its pace,
    // even where the dead zone gives no step.
    if (ax < -kLevel || ax > kLevel || ay < -kLevel || ay > kLevel) {
        const float angle = static_cast<float>(std::atan2(ay, -ax) * (180 / std::numbers::pi));
        agent->setRotation(angle - 90);
        if (agent->getMoveState() != PlayerMoveStateWalk) {
            agent->setMoveAction(PlayerMoveStateWalk);
        }
        agent->changeSpeedFactor(static_cast<float>(std::max(std::fabs(ax), std::fabs(ay))));
    } else {
        agent->changeSpeedFactor(0);
    }
    reorderChild(agent, engine::truncateToInt32(100000 - agent->getPositionY()));

    const engine::Point position = agent->getPosition();
    limitByWalls(position, step);
    limitByGates(position, step);
    limitByBoxes(position, step);
    detect();

    if (engine::Node* effect = getChildByTag(kCaptureEffectTag)) {
        effect->setPosition(agent->getPosition());
        effect->setRotation(agent->getRotation() + 180);
    }

    const engine::Point next = position + step;
    followAgent(next.y, dt);
    if (!isFound) {
        agent->setPosition(next);
    }
}

// Side walls stop only the sideways part of a step.
void StageLayer::limitByWalls(engine::Point position, engine::Point& step) const {
    forEach<engine::Node>(walls, [&](engine::Node* wall) {
        if (stagedef::wallBlock(wall->boundingBox()).containsPoint(position + step)) {
            step.x = 0;
        }
    });
}

// The entry gate stops a step down into it; the exit gate's posts stop a step up into them, and the
// opening between them clears the room.
void StageLayer::limitByGates(engine::Point position, engine::Point& step) {
    const float a = CommonFunction::getAdjustRateFill();
    if (engine::Node* entry = getChildByTag(kEntryGateTag)) {
        if (stagedef::entryGateBlock(entry->boundingBox(), a).containsPoint(position + step)) {
            step.y = 0;
        }
    }
    if (engine::Node* exit = getChildByTag(kExitGateTag)) {
        const stagedef::ExitGate gate = stagedef::exitGateOf(exit->boundingBox(), a);
        const engine::Point next = position + step;
        if (gate.gate.containsPoint(next)) {
            if (gate.leftPost.containsPoint(next) || gate.rightPost.containsPoint(next)) {
                step.y = 0;
            } else {
                stageClear();
            }
        }
    }
}

// A step may slide along a box but not push into it through one of its edge strips. Each box is also
// put back in depth order by the top of what it blocks.
void StageLayer::limitByBoxes(engine::Point position, engine::Point& step) {
    bool contact = false;
    stagedef::BoxEdges edges;
    forEach<engine::Sprite>(boxes, [&](engine::Sprite* box) {
        const bool isDesk = box->getTag() == 4;
        const engine::Rect block = stagedef::boxBlock(box->boundingBox(), isDesk, isDesk && box->isFlipX());
        const engine::Point next = position + step;
        if (block.containsPoint(next)) {
            contact = true;
            const stagedef::BoxEdges here = stagedef::boxEdgesAt(block, next);
            if (here.horizontal != 0) {
                edges.horizontal = here.horizontal;
            }
            if (here.vertical != 0) {
                edges.vertical = here.vertical;
            }
        }
        reorderChild(box, engine::truncateToInt32(100000 - block.getMaxY()));
    });
    if (!contact) {
        return;
    }
    if ((edges.horizontal == 1 && step.x < 0) || (edges.horizontal == 2 && step.x > 0)) {
        step.x = 0;
    }
    if ((edges.vertical == 2 && step.y < 0) || (edges.vertical == 1 && step.y > 0)) {
        step.y = 0;
    }
}

void StageLayer::stageClear() {
    forEach<EnemyObject>(enemies, [](EnemyObject* guard) {
        guard->stopAllActions();
        if (engine::Sprite* body = guard->getSprite()) {
            body->stopAllActions();
        }
        if (engine::Sprite* sector = guard->getSectorSprite()) {
            sector->runAction(engine::Spawn::create({engine::ScaleTo::create(0.4f, 0), engine::FadeTo::create(0.4f, 0)}));
        }
    });
    forEach<EnemyCamObject>(cameras, [](EnemyCamObject* camera) {
        camera->stopAllActions();
        if (engine::Sprite* sector = camera->getCircleSprite()) {
            sector->stopAllActions();
        }
    });
    unscheduleUpdate();
    isCleared = true;
    playerMove();
}

// The agent goes behind the door leaves, turns to the door, walks to it while it opens, faces up and
// walks out; 0.2 s into that last walk the next room is called for.
void StageLayer::playerMove() {
    PlayerSprite* agent = getPlayerSprite();
    engine::Node* leftDoor = getChildByTag(kLeftDoorTag);
    if (!agent || !leftDoor) {
        return;
    }
    reorderChild(agent, kPlayerTag);
    const engine::Point door = leftDoor->getPosition();
    const engine::Rect room = boundingBox();
    const engine::Point exit(room.size.width / 2, room.size.height - agent->boundingBox().size.height / 2);
    const engine::Point from = agent->getPosition();
    const float toDoor = from.distance(door) / walkSpeed();
    const float out = door.distance(exit) / walkSpeed();
    const float heading = engine::atan2Float(door.x - from.x, door.y - from.y) * kRadiansToDegrees;
    agent->runAction(engine::Sequence::create({
        engine::RotateTo::create(0.1f, heading),
        engine::CallFunc::create([this] { openDoor(); }),
        engine::MoveTo::create(toDoor, door),
        engine::RotateTo::create(0.1f, 360),
        // Out of the door the agent has left the room: it walks on, but no longer audibly.
        engine::Spawn::create({engine::Sequence::create({engine::MoveTo::create(out, exit),
                                                         engine::CallFunc::create([agent] { agent->setFootstepsOn(false); })}),
                               engine::Sequence::create({engine::DelayTime::create(0.2f),
                                                         engine::CallFunc::create([this] { nextStage(); })})}),
    }));
}

void StageLayer::openDoor() {
    const float w = getContentSize().width;
    if (engine::Node* left = getChildByTag(kLeftDoorTag)) {
        left->runAction(engine::MoveBy::create(0.5f, {-0.2f * w, 0}));
    }
    if (engine::Node* right = getChildByTag(kRightDoorTag)) {
        right->runAction(engine::MoveBy::create(0.5f, {0.2f * w, 0}));
    }
    CommonFunction::myEffectPlayWithFile("SE_DoorOpen.mp3");
}

void StageLayer::nextStage() {
    if (StageHost* tower = host()) {
        tower->standByNextStage();
        tower->resetIsGameRunning();
    }
}

} // namespace game
