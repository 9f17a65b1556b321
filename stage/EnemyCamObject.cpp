/*
 * Builds a wall camera from two sprites and swings its view sector to and fro. initWithType stores
 * the sweep values, adds both sprites as tagged children and queues one delayed callback on the
 * camera node itself. When the delay ends, setMoveAnimation finds the sector by its tag and gives
 * it an endless sequence. So the delay belongs to the node and the sweep to its child, while the
 * body gets no action.
 */
#include "stage/EnemyCamObject.h"

#include "engine/actions/CallFunc.h"
#include "engine/actions/Repeat.h"
#include "engine/actions/RotateActions.h"
#include "engine/actions/Sequence.h"
#include "engine/base/IndexedName.h"
#include "engine/scene/Sprite.h"
#include "kit/CommonFunction.h"

namespace game {

EnemyCamObject* EnemyCamObject::createWithType(int type, float startAngle, float moveAngle, float speed,
                                               float stopTime, float startDelay) {
    return engine::createAutoreleased<EnemyCamObject>(&EnemyCamObject::initWithType, type, startAngle, moveAngle,
                                                      speed, stopTime, startDelay);
}

// The queued start callback captures a plain pointer to this camera, so it must not outlive it.
EnemyCamObject::~EnemyCamObject() { stopAllActions(); }

bool EnemyCamObject::initWithType(int type, float startAngle, float moveAngle, float speed, float stopTime,
                                  float startDelay) {
    if (!init()) {
        return false;
    }
    this->moveAngle = moveAngle;
    this->speed = speed;
    this->stopTime = stopTime;

    engine::Sprite* body = engine::Sprite::createWithSpriteFrameName(engine::formatIndexedName("main_enemy%d.png", type));
    engine::Sprite* sector = engine::Sprite::createWithSpriteFrameName("main_camera_sector.png");
    if (!body || !sector) {
        return false;
    }
    const float s = CommonFunction::getScaleRateFill();
    // The body is anchored on its wall-side edge and extends into the room from the camera's
    // position. Another type keeps the sprite's own anchor.
    if (type == kTypeLeft) {
        body->setAnchorPoint({0, 0.5f});
    } else if (type == kTypeRight) {
        body->setAnchorPoint({1, 0.5f});
    }
    body->setScale(s);
    addChild(body, 3, kBodyTag);
    // At rotation 90 the sector points right, into the room from the left wall; from the right wall
    // it is turned half round.
    sector->setAnchorPoint({0.5f, 0});
    sector->setScale(s);
    // A start angle of 30 gives rotation 120 on the left wall and 300 on the right.
    sector->setRotation(startAngle + 90 + (type == kTypeRight ? 180 : 0));
    addChild(sector, 2, kSectorTag);

    runAction(engine::Sequence::create({engine::DelayTime::create(startDelay),
                                        engine::CallFunc::create([this] { setMoveAnimation(); })}));
    return true;
}

void EnemyCamObject::setMoveAnimation() {
    engine::Sprite* sector = getCircleSprite();
    if (!sector) {
        return;
    }
    // Despite its name, a larger speed makes a slower sweep: 720 takes 2 s each way, whatever the
    // move angle is.
    const float half = speed / 360;
    // One pause stands at both ends of the sweep.
    engine::DelayTime* pause = engine::DelayTime::create(stopTime);
    // The two turns cancel out, so each round ends at the rest angle. An earlier sweep is not
    // stopped here, so start it once per camera.
    sector->runAction(engine::RepeatForever::create(engine::Sequence::create({
        engine::RotateBy::create(half, moveAngle),
        pause,
        engine::RotateBy::create(half, -moveAngle),
        pause,
    })));
}

engine::Sprite* EnemyCamObject::getSprite() { return dynamic_cast<engine::Sprite*>(getChildByTag(kBodyTag)); }

engine::Sprite* EnemyCamObject::getCircleSprite() {
    return dynamic_cast<engine::Sprite*>(getChildByTag(kSectorTag));
}

} // namespace game
