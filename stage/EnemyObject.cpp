/*
 * Moves a guard back and forth by chaining legs instead of repeating one action. After the start
 * delay, setRockAnimation picks the first leg, and the last callback of each leg starts the
 * opposite one. The walk, the pause and the turn run on the guard node, so both child sprites move
 * and turn with it. The rolling frames run as a separate tagged loop on the body sprite, and
 * rollingTag links the method that starts this loop to the one that stops it.
 */
#include "stage/EnemyObject.h"

#include <algorithm>

#include "engine/actions/Animate.h"
#include "engine/actions/CallFunc.h"
#include "engine/actions/MoveActions.h"
#include "engine/actions/Repeat.h"
#include "engine/actions/RotateActions.h"
#include "engine/actions/Sequence.h"
#include "engine/scene/Sprite.h"
#include "kit/CommonFunction.h"

namespace game {

namespace {

constexpr const char* kBodyFrames = "main_enemy3_%d.png";

} // namespace

EnemyObject* EnemyObject::createWithType(_DirectionType direction, float distance, float speed, float stopTime,
                                         float startDelay) {
    return engine::createAutoreleased<EnemyObject>(&EnemyObject::initWithType, direction, distance, speed,
                                                   stopTime, startDelay);
}

EnemyObject::~EnemyObject() { stopAllActions(); }

bool EnemyObject::initWithType(_DirectionType direction, float distance, float speed, float stopTime,
                               float startDelay) {
    if (!init()) {
        return false;
    }
    this->distance = distance;
    this->speed = speed;
    this->stopTime = stopTime;
    this->direction = direction;
    // Zero means that no roll has started yet; the rolls themselves use tags 1 to 4.
    rollingTag = 0;

    engine::Sprite* body = engine::Sprite::createWithSpriteFrameName("main_enemy3_1.png");
    engine::Sprite* sector = engine::Sprite::createWithSpriteFrameName("main_sector.png");
    if (!body || !sector) {
        return false;
    }
    const float s = CommonFunction::getScaleRateFill();
    body->setScale(s);
    addChild(body, 2, kBodyTag);
    // Anchored at the middle of its bottom edge, the sector spreads the way the guard faces.
    sector->setAnchorPoint({0.5f, 0});
    sector->setScale(s);
    addChild(sector, 1, kSectorTag);

    // Rotation 0 faces up and angles grow clockwise. Turning the node rather than the sprites
    // keeps body and sector aligned. A value outside the four directions leaves the guard facing
    // up, and setRockAnimation then starts no leg.
    switch (direction) {
    case DirectionTypeRight: setRotation(90); break;
    case DirectionTypeLeft: setRotation(270); break;
    case DirectionTypeUp: setRotation(0); break;
    case DirectionTypeDown: setRotation(180); break;
    }
    runAction(engine::Sequence::create({engine::DelayTime::create(startDelay),
                                        engine::CallFunc::create([this] { setRockAnimation(); })}));
    return true;
}

void EnemyObject::setRockAnimation() {
    switch (direction) {
    case DirectionTypeRight: moveRightAnimation(); break;
    case DirectionTypeLeft: moveLeftAnimation(); break;
    case DirectionTypeUp: moveUpAnimation(); break;
    case DirectionTypeDown: moveDownAnimation(); break;
    }
}

void EnemyObject::moveRightAnimation() {
    // The step is in the parent's coordinates, so the guard's own rotation does not bend it. Left
    // and right name each other as the next leg, as up and down do, which keeps the patrol on one
    // line.
    runLeg(&EnemyObject::RightRollingAnimation, {distance, 0}, &EnemyObject::moveLeftAnimation);
}

void EnemyObject::moveLeftAnimation() {
    runLeg(&EnemyObject::LeftRollingAnimation, {-distance, 0}, &EnemyObject::moveRightAnimation);
}

void EnemyObject::moveUpAnimation() {
    runLeg(&EnemyObject::UpRollingAnimation, {0, distance}, &EnemyObject::moveDownAnimation);
}

void EnemyObject::moveDownAnimation() {
    runLeg(&EnemyObject::DownRollingAnimation, {0, -distance}, &EnemyObject::moveUpAnimation);
}

// One leg: roll, walk the distance, stop rolling, wait, turn about in half a second, next leg.
void EnemyObject::runLeg(void (EnemyObject::*rolling)(), engine::Point delta, void (EnemyObject::*next)()) {
    // A distance of 200 at speed 50 walks for 4 s, so speed must be above zero. The half turn
    // comes after the wait and makes the guard face the way the next leg goes: 90 becomes 270,
    // then 450, which looks like 90 again. Stopping the guard's actions ends the patrol, because
    // only the last callback starts another leg, but the body's roll goes on until it is stopped
    // separately.
    runAction(engine::Sequence::create({
        engine::CallFunc::create([this, rolling] { (this->*rolling)(); }),
        engine::MoveBy::create(distance / speed, delta),
        engine::CallFunc::create([this] { stopRollingAnimation(); }),
        engine::DelayTime::create(stopTime),
        engine::RotateBy::create(0.5f, 180),
        engine::CallFunc::create([this, next] { (this->*next)(); }),
    }));
}

void EnemyObject::RightRollingAnimation() { roll(1, true); }

void EnemyObject::LeftRollingAnimation() { roll(2, false); }

void EnemyObject::UpRollingAnimation() { roll(3, false); }

void EnemyObject::DownRollingAnimation() { roll(4, true); }

// The body's four frames, forwards (1 to 4) or backwards, never faster than one per 0.1 s.
void EnemyObject::roll(int tag, bool forward) {
    engine::Sprite* body = getSprite();
    if (!body) {
        return;
    }
    // A roll with another tag is removed before the new one starts. For the same tag nothing is
    // stopped here; within a patrol the previous leg has already done that through
    // stopRollingAnimation.
    if (rollingTag != tag) {
        body->stopActionByTag(rollingTag);
    }
    // The frame time follows the speed with the adjust rate divided out. A quotient of 25 gives
    // 0.2 s per frame; 100 would give 0.05 s and is held at 0.1 s, a limit that takes over above
    // 50.
    const float delay = std::max(5 / (speed / CommonFunction::getAdjustRate()), 0.1f);
    engine::Animate* frames = forward ? CommonFunction::createFrameAnimate(kBodyFrames, 1, 4, delay)
                                      : CommonFunction::createFrameAnimate(kBodyFrames, 4, 1, delay);
    engine::Action* rolling = engine::RepeatForever::create(frames);
    // The tag goes on the outer repeating action, the one the body runs, so that stopActionByTag
    // ends the whole loop.
    rolling->setTag(tag);
    body->runAction(rolling);
    rollingTag = tag;
}

void EnemyObject::stopRollingAnimation() {
    // The tag stays set after the stop, so a repeated call merely looks for an action that is
    // already gone.
    if (rollingTag != 0) {
        if (engine::Sprite* body = getSprite()) {
            body->stopActionByTag(rollingTag);
        }
    }
}

engine::Sprite* EnemyObject::getSprite() { return dynamic_cast<engine::Sprite*>(getChildByTag(kBodyTag)); }

engine::Sprite* EnemyObject::getSectorSprite() { return dynamic_cast<engine::Sprite*>(getChildByTag(kSectorTag)); }

} // namespace game
