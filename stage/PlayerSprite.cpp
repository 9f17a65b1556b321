/*
 * Runs the agent's walking frames and its footstep sounds as two separate endless loops, each
 * wrapped in a speed control. Initialisation starts both at once, and setMoveAction restarts them
 * from the beginning. changeSpeedFactor finds them again by tag and gives both the same factor,
 * which keeps steps and frames in pace. Muting leaves the loops running and only keeps
 * playFootstep from playing.
 */
#include "stage/PlayerSprite.h"

#include "engine/actions/Animate.h"
#include "engine/actions/CallFunc.h"
#include "engine/actions/Repeat.h"
#include "engine/actions/Sequence.h"
#include "engine/actions/Speed.h"
#include "kit/CommonFunction.h"

namespace game {

PlayerSprite* PlayerSprite::create() { return engine::createAutoreleased<PlayerSprite>(&PlayerSprite::init); }

PlayerSprite::~PlayerSprite() { stopAllActions(); }

bool PlayerSprite::init() {
    if (!initWithSpriteFrameName("main_player_1.png")) {
        return false;
    }
    footstepEffectId = 0;
    moveState = PlayerMoveStateNone;
    startAction();
    return true;
}

void PlayerSprite::startAction() {
    engine::Action* walk = engine::Speed::create(
        engine::RepeatForever::create(CommonFunction::createFrameAnimate("main_player_%d.png", 1, 4, 0.05f)), 1);
    // The tag must sit on the outer speed action, because changeSpeedFactor casts what it finds
    // under this tag.
    walk->setTag(kWalkActionTag);
    runAction(walk);

    // One delay stands at both ends, so a cycle lasts 0.2 s with the steps 0.1 s apart.
    engine::DelayTime* edge = engine::DelayTime::create(0.05f);
    engine::Sequence* steps = engine::Sequence::create({
        edge,
        engine::CallFunc::create([this] { moveForwardPlaySound1(); }),
        engine::DelayTime::create(0.1f),
        engine::CallFunc::create([this] { moveForwardPlaySound2(); }),
        edge,
    });
    engine::Action* footsteps = engine::Speed::create(engine::RepeatForever::create(steps), 1);
    footsteps->setTag(kFootstepActionTag);
    runAction(footsteps);
    moveState = PlayerMoveStateWalk;
}

void PlayerSprite::setMoveAction(_PlayerMoveState state) {
    // This ends every action on the agent, including a move that the room has started, so a new
    // move must be run after this call.
    stopAllActions();
    if (state == PlayerMoveStateWalk) {
        startAction();
    }
}

void PlayerSprite::changeSpeedFactor(float factor) {
    // The state alone is not enough: setMoveAction can stop the loops and leave moveState at
    // walking, so the walk action must exist too.
    if (moveState != PlayerMoveStateWalk || !getActionByTag(kWalkActionTag)) {
        return;
    }
    for (int tag : {kWalkActionTag, kFootstepActionTag}) {
        if (auto* speed = dynamic_cast<engine::Speed*>(getActionByTag(tag))) {
            // At factor 0.2 the 0.2 s cycle takes 1 s and the steps come 0.5 s apart.
            speed->setSpeed(factor);
        }
    }
}

void PlayerSprite::setFootstepsOn(bool on) {
    footstepsOn = on;
    if (!on && footstepEffectId != 0) {
        CommonFunction::stopEffect(footstepEffectId);
        footstepEffectId = 0;
    }
}

void PlayerSprite::moveForwardPlaySound1() { playFootstep("SE_FootL.mp3"); }

void PlayerSprite::moveForwardPlaySound2() { playFootstep("SE_FootR.mp3"); }

// A new step always cuts the previous one off.
void PlayerSprite::playFootstep(const char* sound) {
    if (!footstepsOn) {
        return;
    }
    // The old sound is stopped before its id is overwritten, since no other record of it is kept.
    CommonFunction::stopEffect(footstepEffectId);
    if (moveState == PlayerMoveStateWalk) {
        footstepEffectId = CommonFunction::myEffectPlayWithFile(sound);
    }
}

} // namespace game
